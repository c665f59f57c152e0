/*
 * Turns a patterns::Verdict into the check dialog's headline and detail line, naming each call
 * through board::callName.
 */
#include "checking/verdict_text.h"

#include "caller/board.h"

#include <QCoreApplication>
#include <QStringList>

namespace verdict_text {

QString headline(const patterns::Verdict &verdict)
{
    return verdict.complete ? QCoreApplication::translate("verdict_text", "BINGO")
                            : QCoreApplication::translate("verdict_text", "Not a bingo");
}

QString detail(const patterns::Verdict &verdict, const QList<qint16> &calls)
{
    if (!verdict.complete) {
        QStringList missing;
        // The missing numbers are listed in the verdict's own order.
        for (const qint16 n : verdict.missing)
            missing << board::callName(n);
        return QCoreApplication::translate("verdict_text", "still missing: ") + missing.join(QStringLiteral(", "));
    }
    // byLastCall names the final entry of calls, the call that completed the card.
    if (verdict.byLastCall)
        return QCoreApplication::translate("verdict_text", "completed by the last call, ")
               + board::callName(calls.last());
    // completedAt indexes calls; a negative value means the card was complete before any of them.
    if (verdict.completedAt < 0)
        return QCoreApplication::translate("verdict_text", "complete before the first call");
    // The zero-based index is shown one-based: completedAt 30 with 40 calls reads "since call 31
    // of 40".
    return QCoreApplication::translate("verdict_text", "complete before the last call: since call %1 of %2, %3")
        .arg(verdict.completedAt + 1)
        .arg(calls.size())
        .arg(board::callName(calls[verdict.completedAt]));
}

} // namespace verdict_text
