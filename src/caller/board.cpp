/*
 * Maps a number 1..75 to its column by testing kColumns in order, and builds the letter, the call
 * name and the padded log entry from that column.
 */
#include "caller/board.h"

#include <stdexcept>

namespace board {

const Column &columnOf(int n)
{
    for (const Column &column : kColumns) {
        if (column.low <= n && n <= column.high)
            return column;
    }
    // Numbers below 1 or above 75 match no column, so letter and callName throw for them as well.
    throw std::out_of_range("number outside 1..75");
}

QString letter(int n) { return QString::fromLatin1(columnOf(n).letter); }

QString callName(int n) { return letter(n) + QLatin1Char('-') + QString::number(n); }

QString logEntry(const QString &letter, int n)
{
    return (letter + QLatin1Char('-') + QString::number(n)).rightJustified(kLogEntryWidth, QLatin1Char(' '), true);
}

} // namespace board
