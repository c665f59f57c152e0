/*
 * Builds the expected sheet for tests: cardPlaces and scriptedPicture both walk a card's 30 places
 * as five header letters, then columns top to bottom, so index i of one matches index i of the
 * other. scriptSheet pushes the ScriptedRandom draws that should produce scriptedColumn's numbers.
 */
#include "cards/sheet_layout.h"

#include "support/scripted_random.h"

namespace sheet {

QList<QRectF> cardPlaces(int card)
{
    QList<QRectF> places;
    for (int column = 0; column < 5; ++column)
        places << cell(kColumnX[card][column], kHeaderY[card]);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            places << cell(kColumnX[card][column], kRowY[card][row]);
    return places;
}

std::array<int, 5> scriptedColumn(int card, int column)
{
    constexpr int kCardShift[kCards] = {0, 3, 4, 5};
    std::array<int, 5> numbers{};
    for (int row = 0; row < 5; ++row)
        numbers[row] = kLow[column] + (column + (row ? 7 * row + kCardShift[card] : 0)) % 15;
    return numbers;
}

qint16 scriptedPicture(int card, int place, bool freeSpace)
{
    if (place < 5)
        return static_cast<qint16>(kLetterB + place);
    const int column = (place - 5) / 5;
    const int row = (place - 5) % 5;
    if (freeSpace && column == 2 && row == 2)
        return kFreePicture;
    return static_cast<qint16>(scriptedColumn(card, column)[static_cast<std::size_t>(row)]);
}

void scriptSheet(ScriptedRandom &random, bool freeSpace)
{
    for (int card = 0; card < kCards; ++card) {
        for (int column = 0; column < 5; ++column) {
            int previous = 0;
            for (int row = 0; row < 5; ++row) {
                if (freeSpace && column == 2 && row == 2)
                    continue;
                const int n = scriptedColumn(card, column)[static_cast<std::size_t>(row)];
                // previous is 0 only before a column's first number, since every number is at
                // least 1; a skipped centre leaves it at row 1's number, which is then offered
                // again before row 3's.
                if (previous)
                    random.push(ScriptedRandom::drawFor(previous, kLow[column], kHigh[column]));
                random.push(ScriptedRandom::drawFor(n, kLow[column], kHigh[column]));
                previous = n;
            }
        }
    }
}

} // namespace sheet
