/*
 * Holds the pointer code in one file-local value and shows every code but kDefault through one
 * override cursor, which is changed in place instead of stacked.
 */
#include "cards/mouse_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace Screen {

namespace {
MousePointerCode current = kDefault;
bool overriding = false;
} // namespace

MousePointerCode MousePointer() { return current; }

void setMousePointer(MousePointerCode code)
{
    current = code;
    if (code == kDefault) {
        if (overriding)
            QGuiApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    // Any code other than kHourglass shows the arrow.
    const QCursor cursor(code == kHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (overriding) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        overriding = true;
    }
}

} // namespace Screen
