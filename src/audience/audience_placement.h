#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QScreen;

namespace audience {

// A screen as the placement sees it: its whole area and the part panels leave free.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// What a window on the main window's screen keeps clear of, and where it may go back to.
struct Surroundings {
    QRect mainWindow;                // the main window with its frame; empty when not known
    QMargins frame;                  // what a window manager adds round a window's contents
    std::optional<QRect> remembered; // the contents' place and size the caller last gave the display as a window
};

// The surroundings of a main window whose contents and frame the toolkit reports as these: the frame only ever
// adds to the contents.
Surroundings surroundingsOf(const QRect &contents, const QRect &frame, std::optional<QRect> remembered = {});

struct Placement {
    int screen = -1;         // index into the screens given
    bool fullScreen = false; // frameless and covering the screen; else a normal resizable window
    QRect geometry;          // of the window's contents

    bool operator==(const Placement &) const = default;
};

// The size of the display as a window, shrunk to fit smaller screens or the room beside the main window.
inline constexpr QSize kWindowedSize{1280, 720};
// The smallest it is made, and the smallest it is put beside the main window rather than over it.
inline constexpr QSize kSmallestWindow{480, 270};

// Full screen on the first screen that is not the main window's when there are two or more; a window on
// the only screen otherwise.
Placement choosePlacement(const QList<ScreenArea> &screens, int mainScreen, const Surroundings &around = {});

// On the screen the caller chose: full screen, unless it is the main window's own, where it is a window.
// A window goes where the caller last had it on that screen; else beside the main window, as large as
// the room there allows, when that is at least kSmallestWindow; else centred.
Placement placementOn(const QList<ScreenArea> &screens, int mainScreen, int chosen, const Surroundings &around = {});

QList<ScreenArea> screenAreas(const QList<QScreen *> &screens);

// "Screen 2: HDMI-1 (1920×1080)", for the menu that moves the display, with " – main window" on the
// screen that holds it; index counts from 0.
QString screenItemName(int index, const QString &name, QSize size, bool holdsMainWindow = false);
QString screenItemName(int index, const QScreen &screen, bool holdsMainWindow = false);

} // namespace audience
