#include "cards/mouse_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace Screen {

namespace {
qint16 current = kDefault;
bool overriding = false;
} // namespace

qint16 MousePointer() { return current; }

void setMousePointer(qint16 code)
{
    current = code;
    if (code == kDefault) {
        if (overriding)
            QGuiApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    const QCursor cursor(code == kHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (overriding) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        overriding = true;
    }
}

} // namespace Screen
