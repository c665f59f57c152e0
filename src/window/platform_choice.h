#pragma once

namespace platform {

// Call before QApplication is built. In a Wayland session that also runs Xwayland, and unless the
// user has chosen a platform in QT_QPA_PLATFORM, sets QT_QPA_PLATFORM=xcb: on X11 the popup stays
// above every other window and never takes the keyboard, which a Wayland client cannot ask for.
// Leaves the environment alone everywhere else, so with no X display Qt runs natively.
void choosePlatform();

} // namespace platform
