#pragma once

#include "patterns/verdict.h"

#include <QList>
#include <QString>

// What the check dialog says about a verdict, in the words the hall uses.
namespace verdict_text {

// "BINGO" or "Not a bingo".
QString headline(const patterns::Verdict &verdict);

// "completed by the last call, B-12", "complete before the last call: since call 31 of 40, N-40",
// "still missing: B-12, N-40".
QString detail(const patterns::Verdict &verdict, const QList<qint16> &calls);

} // namespace verdict_text
