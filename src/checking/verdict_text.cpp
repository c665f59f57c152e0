#include "checking/verdict_text.h"

#include "caller/board.h"

#include <QStringList>

namespace verdict_text {

QString headline(const patterns::Verdict &verdict)
{
    return verdict.complete ? QStringLiteral("BINGO") : QStringLiteral("Not a bingo");
}

QString detail(const patterns::Verdict &verdict, const QList<qint16> &calls)
{
    if (!verdict.complete) {
        QStringList missing;
        for (const qint16 n : verdict.missing)
            missing << board::callName(n);
        return QStringLiteral("still missing: ") + missing.join(QStringLiteral(", "));
    }
    if (verdict.byLastCall)
        return QStringLiteral("completed by the last call, ") + board::callName(calls.last());
    if (verdict.completedAt < 0)
        return QStringLiteral("complete before the first call");
    return QStringLiteral("complete before the last call: since call %1 of %2, %3")
        .arg(verdict.completedAt + 1)
        .arg(calls.size())
        .arg(board::callName(calls[verdict.completedAt]));
}

} // namespace verdict_text
