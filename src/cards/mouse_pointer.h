#pragma once

#include <QtGlobal>

// The application-wide mouse pointer, held as one value and shown through a single
// override cursor, so that pointer changes never stack up or outlive their use.
namespace Screen {

// The pointer codes: the desktop's own pointer, the arrow, the hourglass.
enum MousePointerCode : qint16 { kDefault = 0, kArrow = 1, kHourglass = 11 };

MousePointerCode MousePointer();
void setMousePointer(MousePointerCode code);

} // namespace Screen
