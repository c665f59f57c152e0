#pragma once

#include <QList>
#include <QRectF>

#include <array>

class ScriptedRandom;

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
QList<QRectF> cardPlaces(int card);

// The numbers a test scripts for card `card`, column `column`: five distinct numbers of
// the column's range, neither ascending nor descending. Row 1 is the same on every card.
std::array<int, 5> scriptedColumn(int card, int column);

// The picture a sheet with scriptedColumn's numbers has at place `place` (0..29) of card `card`.
qint16 scriptedPicture(int card, int place, bool freeSpace);

// Draws that give scriptedColumn's numbers. Before the second and later numbers of a column
// the script first offers the number just picked, which the board must refuse; every card's
// first B number is the same, which only a board cleared between cards takes at once.
void scriptSheet(ScriptedRandom &random, bool freeSpace);

} // namespace sheet
