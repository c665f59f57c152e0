#include "speech/phrases.h"

#include "caller/board.h"

namespace speech {

namespace {

QString letterOf(int n) { return QString::fromLatin1(board::columnOf(n).letter); }

} // namespace

QString callPhrase(int n) { return letterOf(n) + QStringLiteral(", ") + QString::number(n); }

QString withdrawalPhrase(int n)
{
    return letterOf(n) + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" withdrawn");
}

} // namespace speech
