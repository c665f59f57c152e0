/*
 * Reads colours from a widget's grab and rates them by WCAG 2 contrast. Areas arrive in logical
 * pixels; toDevice scales them by the grab's rounded device pixel ratio and clips them to the
 * image, so the scans stay inside it. Grabs are converted to RGB32, so colours compare exactly as
 * opaque values.
 */
#include "support/paint_checks.h"

#include <QPushButton>

#include <cmath>

namespace paint_checks {

namespace {

double linear(int channel)
{
    // Converts an 8-bit sRGB channel to linear light: a straight segment up to 0.04045, the 2.4
    // power curve above it; 0 gives 0, 255 gives 1.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QRect toDevice(const QImage &grab, const QRect &area)
{
    // The ratio is rounded, so 1.5 counts as 2: the area (10, 10, 20×8) at ratio 2 becomes (20,
    // 20, 40×16).
    const int ratio = qRound(grab.devicePixelRatio());
    return QRect(area.topLeft() * ratio, area.size() * ratio) & grab.rect();
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 added to each side bounds the ratio: white on black gives 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QImage grab(QWidget &widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The point is scaled the same way: (3, 4) at ratio 2 reads the pixel at (6, 8).
QColor pixel(const QImage &grab, QPoint point) { return QColor(grab.pixel(point * qRound(grab.devicePixelRatio()))); }

QColor strongestAgainst(const QImage &grab, const QRect &area, const QColor &background, const QColor &beside)
{
    const QRect device = toDevice(grab, area);
    QColor strongest = background;
    // The ratio starts at 1, the lowest possible, and only a strictly higher one replaces it, so
    // an empty area or one of background alone returns background.
    double best = 1.0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const QColor here(grab.pixel(x, y));
            if (here == beside)
                continue;
            const double ratio = contrast(here, background);
            if (ratio > best) {
                best = ratio;
                strongest = here;
            }
        }
    return strongest;
}

int pixelsOtherThan(const QImage &grab, const QRect &area, const QColor &colour, const QRect &excluded)
{
    const QRect device = toDevice(grab, area);
    // A null excluded rectangle gives an empty QRect, which contains no point, so nothing is left
    // out.
    const QRect left = excluded.isNull() ? QRect() : toDevice(grab, excluded);
    int others = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (!left.contains(x, y) && QColor(grab.pixel(x, y)) != colour)
                ++others;
    return others;
}

QRect captionArea(const QPushButton &button)
{
    // Three pixels spare on each side: a caption 40 wide and 16 high gives a 46 by 22 area,
    // centred on the button.
    constexpr int kSpare = 3;
    const QFontMetrics metrics(button.font());
    QRect area(0, 0, metrics.horizontalAdvance(button.text()) + 2 * kSpare, metrics.height() + 2 * kSpare);
    area.moveCenter(button.rect().center());
    return area;
}

} // namespace paint_checks
