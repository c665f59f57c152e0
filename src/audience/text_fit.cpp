#include "audience/text_fit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace audience::fit {

namespace {

constexpr int kReferencePixels = 100;

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(std::max(1, pixels));
    return font;
}

// The pixel size at which the ink of every text just fills box, from one measurement at a reference
// size; glyph hinting makes the real answer differ by a pixel or two, which largestPixelSize settles.
double estimate(const QList<QFont> &faces, const QStringList &texts, const QRectF &box)
{
    double scale = box.width() <= 0 || box.height() <= 0 ? 0.0 : 1e9;
    for (const QFont &face : faces) {
        const QFontMetricsF metrics(sized(face, kReferencePixels));
        const qreal halfCap = metrics.capHeight() / 2;
        for (const QString &text : texts) {
            const QRectF ink = metrics.tightBoundingRect(text);
            const qreal halfHeight = std::max(-ink.top() - halfCap, halfCap + ink.bottom());
            if (ink.width() > 0)
                scale = std::min(scale, box.width() / ink.width());
            if (halfHeight > 0)
                scale = std::min(scale, box.height() / 2 / halfHeight);
        }
    }
    // No ink is ever taller than its font's pixel size twice over: a bound for texts without ink.
    return std::min(scale * kReferencePixels, 2 * box.height());
}

bool allFit(const QList<QFont> &faces, const QStringList &texts, const QRectF &box, int pixels)
{
    for (const QFont &face : faces) {
        const QFont font = sized(face, pixels);
        for (const QString &text : texts) {
            if (!fits(font, text, box))
                return false;
        }
    }
    return true;
}

} // namespace

QPointF originIn(const QFont &font, const QString &text, const QRectF &box)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    // On whole pixels: glyphs then come out the same however much of the window is painted.
    return {std::round(box.center().x() - (ink.left() + ink.width() / 2)),
            std::round(box.center().y() + metrics.capHeight() / 2)};
}

QRectF inkAt(const QFont &font, const QString &text, QPointF origin)
{
    return QFontMetricsF(font).tightBoundingRect(text).translated(origin);
}

bool fits(const QFont &font, const QString &text, const QRectF &box)
{
    const QRectF ink = inkAt(font, text, originIn(font, text, box));
    return ink.isEmpty() || box.contains(ink);
}

int largestPixelSize(const QList<QFont> &faces, const QStringList &texts, const QRectF &box)
{
    int pixels = std::max(1, static_cast<int>(estimate(faces, texts, box)));
    const int ceiling = std::max(1, static_cast<int>(2 * box.height()));
    // Grow while the next size still fits, then shrink until this one does; a few steps either way.
    while (pixels < ceiling && allFit(faces, texts, box, pixels + 1))
        ++pixels;
    while (pixels > 1 && !allFit(faces, texts, box, pixels))
        pixels = std::min(pixels - 1, static_cast<int>(pixels * 0.98));
    return pixels;
}

QFont shrunkToFit(const QFont &font, const QString &text, const QRectF &box)
{
    if (fits(font, text, box))
        return font;
    const int pixels = largestPixelSize({font}, {text}, box);
    return sized(font, std::min(pixels, font.pixelSize()));
}

} // namespace audience::fit
