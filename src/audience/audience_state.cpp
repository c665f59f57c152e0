/*
 * Texts and lists the display derives from an AudienceState, with translatable strings in the
 * "audience" context.
 */
#include "audience/audience_state.h"

#include "caller/board.h"

#include <QCoreApplication>

namespace audience {

QString callText(int n) { return board::letter(n) + QLatin1Char(' ') + QString::number(n); }

QString countText(qsizetype calls)
{
    if (calls == 0)
        return {};
    return QCoreApplication::translate("audience", "Ball %1 of %2").arg(calls).arg(board::kNumbers);
}

QList<qint16> previousCalls(const QList<qint16> &calls)
{
    QList<qint16> previous;
    // Walks back from the second-to-last call, newest first, and stops at kPreviousShown. Calls 3,
    // 17, 42 give 17, 3. With fewer than two calls, i starts below 0 and the list is empty.
    for (qsizetype i = calls.size() - 2; i >= 0 && previous.size() < kPreviousShown; --i)
        previous.append(calls[i]);
    return previous;
}

QString countdownText(const AudienceState &state)
{
    // While paused no countdown is written; pausedText stands in its place.
    if (state.paused || !state.secondsToNextCall)
        return {};
    return countdownText(*state.secondsToNextCall);
}

QString countdownText(int seconds) { return QCoreApplication::translate("audience", "Next call in %1 s").arg(seconds); }

QString previousCaption() { return QCoreApplication::translate("audience", "Previous calls"); }

QString pausedText() { return QCoreApplication::translate("audience", "PAUSED"); }

bool isCalled(const AudienceState &state, int n) { return state.calls.contains(static_cast<qint16>(n)); }

} // namespace audience
