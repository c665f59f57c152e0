/*
 * Rebuilds a card from its set and place alone. SplitMix64 is seeded from the pair, and each
 * column is filled top to bottom from its own range. A number already in that column is drawn
 * again. cardFromCode turns a typed code into a card only when the code reads as Valid.
 */
#include "numbered/numbered_card.h"

#include "caller/board.h"
#include "caller/draw.h"
#include "numbered/splitmix64.h"

#include <algorithm>

namespace numbered {

NumberedCard cardAt(int set, int place)
{
    NumberedCard card;
    card.code = card_code::format(set, place);
    card.freeCentre = card_code::hasFreeCentre(set);
    // Set and place combine into one seed, so a given pair always yields the same draws.
    // Reordering the loops or the draws would change every card already issued under a code.
    SplitMix64 generator(quint64(set) * card_code::kPlaces + quint64(place));
    for (int column = 0; column < kSide; ++column) {
        const board::Column &range = board::kColumns[column];
        auto &cells = card.numbers[column];
        for (int row = 0; row < kSide; ++row) {
            // The skipped cell keeps the 0 from the value-initialised grid, which marks it as
            // FREE.
            if (card.freeCentre && column == kCentre && row == kCentre)
                continue;
            // Drawn again while already on the card; the columns' ranges do not overlap.
            qint16 n = 0;
            do {
                n = caller::drawNumber(generator.nextUnit(), range.low, range.high);
            } while (std::find(cells.begin(), cells.begin() + row, n) != cells.begin() + row);
            cells[row] = n;
        }
    }
    return card;
}

std::optional<NumberedCard> cardFromCode(QStringView typed)
{
    const card_code::Reading reading = card_code::read(typed);
    if (reading.status != card_code::Status::Valid)
        return std::nullopt;
    return cardAt(reading.set, reading.place);
}

} // namespace numbered
