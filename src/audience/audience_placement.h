#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;

namespace audience {

// A screen as the placement sees it: its whole area and the part panels leave free.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

struct Placement {
    int screen = -1;         // index into the screens given
    bool fullScreen = false; // frameless and covering the screen; else a normal resizable window
    QRect geometry;          // of the window's contents

    bool operator==(const Placement &) const = default;
};

// The size of the display as a window, shrunk to fit smaller screens.
inline constexpr QSize kWindowedSize{1280, 720};

// Full screen on the first screen that is not the main window's when there are two or more; a window
// centred on the only screen otherwise.
Placement choosePlacement(const QList<ScreenArea> &screens, int mainScreen);

// On the screen the caller chose: full screen, unless it is the main window's own, where it is a window
// so as not to cover the caller's controls.
Placement placementOn(const QList<ScreenArea> &screens, int mainScreen, int chosen);

QList<ScreenArea> screenAreas(const QList<QScreen *> &screens);

// "Screen 2: HDMI-1 (1920×1080)", for the menu that moves the display; index counts from 0.
QString screenItemName(int index, const QString &name, QSize size);
QString screenItemName(int index, const QScreen &screen);

} // namespace audience
