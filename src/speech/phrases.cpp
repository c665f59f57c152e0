/*
 * Builds the spoken text for a call and for a withdrawal from the number's column letter.
 */
#include "speech/phrases.h"

#include "caller/board.h"

namespace speech {

QString callPhrase(int n) { return board::letter(n) + QStringLiteral(", ") + QString::number(n); }

QString withdrawalPhrase(int n)
{
    return board::letter(n) + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" withdrawn");
}

} // namespace speech
