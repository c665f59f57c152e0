#pragma once

#include "support/scripted_random.h"

#include <QList>
#include <QRectF>

#include <array>

// The sheet as it must come out, in twips from the top-left of the printable area:
// where each picture of each card goes, in the order the pictures are drawn.
namespace sheet {

constexpr int kCards = 4;
constexpr float kCell = 1080;

constexpr std::array<float, kCards> kHeaderY{400, 400, 7280, 7280};
constexpr std::array<std::array<float, 5>, kCards> kRowY{{
    {1480, 2560, 3640, 4720, 5800},
    {1480, 2560, 3640, 4720, 5800},
    {8360, 9440, 10520, 11600, 12680},
    {8360, 9440, 10520, 11600, 12680},
}};
constexpr std::array<std::array<float, 5>, kCards> kColumnX{{
    {120, 1200, 2280, 3360, 4440},
    {5720, 6800, 7880, 8960, 10040},
    {120, 1200, 2280, 3360, 4440},
    {5720, 6800, 7880, 8960, 10040},
}};
constexpr std::array<int, 5> kLow{1, 16, 31, 46, 61};
constexpr std::array<int, 5> kHigh{15, 30, 45, 60, 75};
constexpr qint16 kFreePicture = 0;
constexpr qint16 kLetterB = 76;

inline QRectF cell(float x, float y) { return QRectF(x, y, kCell, kCell); }

// The 30 places of one card: five header letters, then columns B to O top to bottom.
inline QList<QRectF> cardPlaces(int card)
{
    QList<QRectF> places;
    for (int column = 0; column < 5; ++column)
        places << cell(kColumnX[card][column], kHeaderY[card]);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            places << cell(kColumnX[card][column], kRowY[card][row]);
    return places;
}

// The numbers a test scripts for card `card`, column `column`: five distinct numbers of
// the column's range, neither ascending nor descending. Row 1 is the same on every card.
inline std::array<int, 5> scriptedColumn(int card, int column)
{
    constexpr int kCardShift[kCards] = {0, 3, 4, 5};
    std::array<int, 5> numbers{};
    for (int row = 0; row < 5; ++row)
        numbers[row] = kLow[column] + (column + (row ? 7 * row + kCardShift[card] : 0)) % 15;
    return numbers;
}

// The picture a sheet with scriptedColumn's numbers has at place `place` (0..29) of card `card`.
inline qint16 scriptedPicture(int card, int place, bool freeSpace)
{
    if (place < 5)
        return static_cast<qint16>(kLetterB + place);
    const int column = (place - 5) / 5;
    const int row = (place - 5) % 5;
    if (freeSpace && column == 2 && row == 2)
        return kFreePicture;
    return static_cast<qint16>(scriptedColumn(card, column)[static_cast<std::size_t>(row)]);
}

// Draws that give scriptedColumn's numbers. Before the second and later numbers of a column
// the script first offers the number just picked, which the board must refuse; every card's
// first B number is the same, which only a board cleared between cards takes at once.
inline void scriptSheet(ScriptedRandom &random, bool freeSpace)
{
    for (int card = 0; card < kCards; ++card) {
        for (int column = 0; column < 5; ++column) {
            int previous = 0;
            for (int row = 0; row < 5; ++row) {
                if (freeSpace && column == 2 && row == 2)
                    continue;
                const int n = scriptedColumn(card, column)[static_cast<std::size_t>(row)];
                if (previous)
                    random.push(ScriptedRandom::drawFor(previous, kLow[column], kHigh[column]));
                random.push(ScriptedRandom::drawFor(n, kLow[column], kHigh[column]));
                previous = n;
            }
        }
    }
}

} // namespace sheet
