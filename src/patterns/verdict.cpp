/*
 * Works out which cells of a card the calls cover. FREE cells, marked by 0, start out covered.
 * judge replays the calls one at a time and stops at the first call after which some way is fully
 * covered. If no call completes a way, it reports the way nearest completion and the numbers that
 * way still lacks, found from the cover after all calls.
 */
#include "patterns/verdict.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace patterns {
namespace {

// Marks every cell holding 0, not only the centre.
CellMask freeCells(const Grid &card)
{
    CellMask mask = 0;
    for (int column = 0; column < kSide; ++column)
        for (int row = 0; row < kSide; ++row)
            if (card[column][row] == 0)
                mask |= cellBit(column, row);
    return mask;
}

// The cell holding n, as a mask; 0 when n is not on the card.
CellMask cellOf(const Grid &card, qint16 n)
{
    for (int column = 0; column < kSide; ++column)
        for (int row = 0; row < kSide; ++row)
            if (card[column][row] == n && n != 0)
                return cellBit(column, row);
    return 0;
}

std::optional<CellMask> completeWay(const Pattern &pattern, CellMask cover)
{
    // Ways are tried in the pattern's order, so the earliest complete way wins a tie.
    for (const CellMask way : pattern.ways())
        if ((way & ~cover) == 0)
            return way;
    return std::nullopt;
}

Verdict nearest(const Grid &card, const Pattern &pattern, CellMask cover)
{
    Verdict verdict;
    // Starts above the 25 cells, so the first way is always taken. The strict < keeps the earliest
    // of equals: with missing counts 2, 1, 1 the second way is chosen.
    int fewest = kSide * kSide + 1;
    for (const CellMask way : pattern.ways()) {
        const int missing = std::popcount(way & ~cover);
        if (missing < fewest) {
            fewest = missing;
            verdict.way = way;
        }
    }
    // The uncovered cells of that way are read off the card, then sorted, because the scan runs
    // column by column.
    for (int column = 0; column < kSide; ++column)
        for (int row = 0; row < kSide; ++row)
            if (verdict.way & ~cover & cellBit(column, row))
                verdict.missing << card[column][row];
    std::sort(verdict.missing.begin(), verdict.missing.end());
    return verdict;
}

} // namespace

CellMask covered(const Grid &card, const QList<qint16> &calls)
{
    CellMask cover = freeCells(card);
    // A call not on the card adds nothing, and a repeated call is harmless.
    for (const qint16 n : calls)
        cover |= cellOf(card, n);
    return cover;
}

Verdict judge(const Grid &card, const Pattern &pattern, const QList<qint16> &calls)
{
    CellMask cover = freeCells(card);
    // Index -1 checks the FREE cells before any call, which is how completedAt can be -1.
    for (int index = -1; index < calls.size(); ++index) {
        if (index >= 0)
            cover |= cellOf(card, calls[index]);
        if (const std::optional<CellMask> way = completeWay(pattern, cover)) {
            Verdict verdict;
            verdict.complete = true;
            verdict.way = *way;
            verdict.completedAt = index;
            // With 5 calls, completing at index 4 sets byLastCall; completing at index 3 does not.
            verdict.byLastCall = index >= 0 && index == calls.size() - 1;
            return verdict;
        }
    }
    // No call completed a way, so cover now includes every call.
    return nearest(card, pattern, cover);
}

} // namespace patterns
