#include "audience/audience_placement.h"

#include <QCoreApplication>
#include <QScreen>

#include <algorithm>
#include <array>

namespace audience {

namespace {

// Room for a thin frame with a title bar, where a window manager has not said yet how large its frame is.
const QMargins kFrameAllowance{2, 24, 2, 2};

// Nine tenths of the free area at most, keeping the window's proportions.
constexpr double kLargestShare = 0.9;

QSize largestFor(const QRect &available)
{
    QSize size = kWindowedSize;
    const QSize largest(static_cast<int>(available.width() * kLargestShare),
                        static_cast<int>(available.height() * kLargestShare));
    if (size.width() > largest.width() || size.height() > largest.height())
        size = size.scaled(largest, Qt::KeepAspectRatio);
    return size;
}

QRect centredIn(const QRect &area, QSize size)
{
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(area.center());
    return geometry;
}

// The largest window of the display's proportions in one of the free strips round the main window, with
// room for its frame, centred in its strip; none when no strip holds kSmallestWindow.
std::optional<QRect> besideMainWindow(const QRect &available, const Surroundings &around)
{
    const QRect &main = around.mainWindow;
    const QMargins &frame = around.frame;
    const int left = available.left() + frame.left();
    const int top = available.top() + frame.top();
    const int right = available.right() - frame.right();
    const int bottom = available.bottom() - frame.bottom();
    // Right, left, below, above: on a tie the first.
    const std::array<QRect, 4> strips{
        QRect(QPoint(main.right() + 1 + frame.left(), top), QPoint(right, bottom)),
        QRect(QPoint(left, top), QPoint(main.left() - 1 - frame.right(), bottom)),
        QRect(QPoint(left, main.bottom() + 1 + frame.top()), QPoint(right, bottom)),
        QRect(QPoint(left, top), QPoint(right, main.top() - 1 - frame.bottom())),
    };
    std::optional<QRect> best;
    for (const QRect &strip : strips) {
        if (strip.width() < kSmallestWindow.width() || strip.height() < kSmallestWindow.height())
            continue;
        QSize size = largestFor(available);
        if (size.width() > strip.width() || size.height() > strip.height())
            size = size.scaled(strip.size(), Qt::KeepAspectRatio);
        if (size.width() < kSmallestWindow.width() || size.height() < kSmallestWindow.height())
            continue;
        if (!best || size.width() * size.height() > best->width() * best->height())
            best = centredIn(strip, size);
    }
    return best;
}

QRect windowOn(const ScreenArea &screen, const Surroundings &around)
{
    if (around.remembered && screen.geometry.contains(around.remembered->center()))
        return *around.remembered;
    if (around.mainWindow.intersects(screen.available)) {
        if (const std::optional<QRect> beside = besideMainWindow(screen.available, around))
            return *beside;
    }
    return centredIn(screen.available, largestFor(screen.available));
}

} // namespace

Surroundings surroundingsOf(const QRect &contents, const QRect &frame, std::optional<QRect> remembered)
{
    // Qt on X11 measures a frame once and keeps it: under openbox it has now and then reported a frame of 1x1 at
    // the contents' corner, measured while the window manager was still making it. A frame that does not hold
    // the contents is not known.
    const QMargins known = frame.contains(contents)
                               ? QMargins(contents.left() - frame.left(), contents.top() - frame.top(),
                                          frame.right() - contents.right(), frame.bottom() - contents.bottom())
                               : QMargins();
    Surroundings around;
    around.mainWindow = contents.marginsAdded(known);
    around.frame =
        QMargins(std::max(known.left(), kFrameAllowance.left()), std::max(known.top(), kFrameAllowance.top()),
                 std::max(known.right(), kFrameAllowance.right()), std::max(known.bottom(), kFrameAllowance.bottom()));
    around.remembered = remembered;
    return around;
}

Placement choosePlacement(const QList<ScreenArea> &screens, int mainScreen, const Surroundings &around)
{
    if (screens.size() < 2)
        return placementOn(screens, mainScreen, 0, around);
    const int other = mainScreen == 0 ? 1 : 0;
    return placementOn(screens, mainScreen, other, around);
}

Placement placementOn(const QList<ScreenArea> &screens, int mainScreen, int chosen, const Surroundings &around)
{
    if (chosen < 0 || chosen >= screens.size())
        return {-1, false, QRect(QPoint(0, 0), kWindowedSize)};
    const ScreenArea &screen = screens[chosen];
    if (screens.size() >= 2 && chosen != mainScreen)
        return {chosen, true, screen.geometry};
    return {chosen, false, windowOn(screen, around)};
}

QList<ScreenArea> screenAreas(const QList<QScreen *> &screens)
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : screens)
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

QString screenItemName(int index, const QString &name, QSize size, bool holdsMainWindow)
{
    const QString item = QCoreApplication::translate("audience", "Screen %1: %2 (%3\u00D7%4)")
                             .arg(index + 1)
                             .arg(name)
                             .arg(size.width())
                             .arg(size.height());
    return holdsMainWindow ? QCoreApplication::translate("audience", "%1 \u2013 main window").arg(item) : item;
}

QString screenItemName(int index, const QScreen &screen, bool holdsMainWindow)
{
    return screenItemName(index, screen.name(), screen.size(), holdsMainWindow);
}

} // namespace audience
