#pragma once

#include <QColor>
#include <QString>

// What the board's controls mean: cells, colours, letters, pictures, log entries.
namespace board {

constexpr int kNumbers = 75;        // board cells are lblNumber(0..74)
constexpr int kPlayedSample = 75;   // legend sample beside "Been Played"
constexpr int kUnplayedSample = 76; // legend sample beside "Un-Played"
constexpr int kCellCount = 77;      // board cells plus the two samples
constexpr int kLogEntryWidth = 7;

// A cell's background colour is its record; only these two values are ever written.
inline const QColor kPlayed{255, 255, 0};
inline const QColor kUnplayed{255, 255, 255};

struct Column {
    const char *letter;
    qint16 low;
    qint16 high;
    qint16 picture; // index of the letter picture in the picture store
};

// B, I, N, G, O in the order the ranges are tested.
inline constexpr Column kColumns[5] = {
    {"B", 1, 15, 76}, {"I", 16, 30, 77}, {"N", 31, 45, 78}, {"G", 46, 60, 79}, {"O", 61, 75, 80},
};

// Column of n, for n in 1..75.
const Column &columnOf(int n);

// The letter of n's column, "B", for n in 1..75.
QString letter(int n);
// How a call is named to the caller: "B-12", as the log shows it without its padding.
QString callName(int n);

// "B-12" right-justified in 7 characters.
QString logEntry(const QString &letter, int n);

} // namespace board
