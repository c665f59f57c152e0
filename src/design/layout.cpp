/*
 * Converts twips to pixels and gives each numbered cell's twip rectangle, along with the two
 * legend samples.
 */
#include "design/layout.h"

#include <cmath>
#include <stdexcept>

namespace layout {

// Rounds to the nearest pixel rather than truncating.
int toPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

double toTwips(int pixels) { return pixels * double(kTwipsPerPixel); }

QRect toPixels(const Twips &twips)
{
    return {toPixels(twips.left), toPixels(twips.top), toPixels(twips.width), toPixels(twips.height)};
}

Twips cellTwips(int index)
{
    // Indices 75 and 76 are the legend samples and are tested before the range check.
    if (index == 75)
        return kPlayedSample;
    if (index == 76)
        return kUnplayedSample;
    if (index < 0 || index > 76)
        throw std::out_of_range("lblNumber index outside 0..76");
    // Cells come in groups of 15. A place below kRowsInFirstColumn falls in a group's first column
    // and the rest in its second, each group kGroupStep further along.
    const int group = index / 15;
    const int place = index % 15;
    const int column = place < kRowsInFirstColumn ? 0 : 1;
    const int row = column == 0 ? place : place - kRowsInFirstColumn;
    return {kCellLeft + kGroupStep * group + kColumnStep * column, kCellTop + kRowStep * row, kCellWidth, kCellHeight};
}

} // namespace layout
