#include "audience/audience_placement.h"

#include <QCoreApplication>
#include <QScreen>

namespace audience {

namespace {

// Nine tenths of the free area at most, keeping the window's proportions.
constexpr double kLargestShare = 0.9;

QRect windowOn(const QRect &available)
{
    QSize size = kWindowedSize;
    const QSize largest(static_cast<int>(available.width() * kLargestShare),
                        static_cast<int>(available.height() * kLargestShare));
    if (size.width() > largest.width() || size.height() > largest.height())
        size = size.scaled(largest, Qt::KeepAspectRatio);
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return geometry;
}

} // namespace

Placement choosePlacement(const QList<ScreenArea> &screens, int mainScreen)
{
    if (screens.size() < 2)
        return placementOn(screens, mainScreen, 0);
    const int other = mainScreen == 0 ? 1 : 0;
    return placementOn(screens, mainScreen, other);
}

Placement placementOn(const QList<ScreenArea> &screens, int mainScreen, int chosen)
{
    if (chosen < 0 || chosen >= screens.size())
        return {-1, false, QRect(QPoint(0, 0), kWindowedSize)};
    const ScreenArea &screen = screens[chosen];
    if (screens.size() >= 2 && chosen != mainScreen)
        return {chosen, true, screen.geometry};
    return {chosen, false, windowOn(screen.available)};
}

QList<ScreenArea> screenAreas(const QList<QScreen *> &screens)
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : screens)
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

QString screenItemName(int index, const QString &name, QSize size)
{
    return QCoreApplication::translate("audience", "Screen %1: %2 (%3%4%5)")
        .arg(index + 1)
        .arg(name)
        .arg(size.width())
        .arg(QChar(0x00D7))
        .arg(size.height());
}

QString screenItemName(int index, const QScreen &screen) { return screenItemName(index, screen.name(), screen.size()); }

} // namespace audience
