#pragma once

#include <QtGlobal>

// The application-wide mouse pointer, held as one value and shown through a single
// override cursor, so that pointer changes never stack up or outlive their use.
namespace Screen {

constexpr qint16 kDefault = 0;
constexpr qint16 kArrow = 1;
constexpr qint16 kHourglass = 11;

qint16 MousePointer();
void setMousePointer(qint16 code);

} // namespace Screen
