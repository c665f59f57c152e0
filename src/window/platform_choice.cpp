#include "window/platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void choosePlatform()
{
    // An empty variable counts as unset, as Qt itself reads them.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Qt goes native on either sign of a Wayland session; XDG_SESSION_TYPE alone makes it try "wayland-0".
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace platform
