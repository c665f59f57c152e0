#pragma once

#include "patterns/pattern.h"

#include <QList>

#include <array>

namespace patterns {

// A card's numbers as [column][row], columns B..O, rows top to bottom; 0 at a FREE centre,
// which always counts as covered.
using Grid = std::array<std::array<qint16, kSide>, kSide>;

struct Verdict {
    bool complete = false;
    // Complete: the first way (in the pattern's order) that was complete when the pattern first
    // was. Not complete: the nearest way, the one with the fewest numbers still missing, the
    // first of those in the pattern's order.
    CellMask way = 0;
    // Not complete: the numbers the nearest way still needs, ascending, so B before I...
    QList<qint16> missing;
    // Complete: the index in the calls of the call that completed it; -1 when it was complete
    // before any call, which no pattern needing a number is.
    int completedAt = -1;
    // Complete, and not complete without the last call.
    bool byLastCall = false;
};

// The cells of `card` that the calls (and a FREE centre) cover.
CellMask covered(const Grid &card, const QList<qint16> &calls);

// Whether the calls, in the order they were made, complete `pattern` on `card`.
Verdict judge(const Grid &card, const Pattern &pattern, const QList<qint16> &calls);

} // namespace patterns
