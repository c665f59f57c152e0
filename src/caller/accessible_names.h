#pragma once

#include "caller/board.h"

#include <QCoreApplication>
#include <QString>

// What a screen reader says for the controls whose meaning is only their colour.
namespace accessible_names {

// Board cell `index` (0..74): its letter and number and whether it has been called, "B 12, called".
inline QString boardCell(int index, bool called)
{
    const int n = index + 1;
    return (called ? QCoreApplication::translate("accessible_names", "%1 %2, called")
                   : QCoreApplication::translate("accessible_names", "%1 %2, not called"))
        .arg(board::letter(n))
        .arg(n);
}

} // namespace accessible_names
