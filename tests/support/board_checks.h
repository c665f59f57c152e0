#pragma once

#include "caller/board_controls.h"
#include "caller/board.h"
#include "popup/splash_message.h"
#include "caller/picture_box.h"
#include "window/frm_bingo.h"

#include <QApplication>
#include <QTest>

// Checks shared by the tests that drive the caller's window.
namespace board_checks {

// Everything a game in progress consists of.
struct Game {
    QStringList log;
    QString number;
    QString letter;
    qint64 letterPicture;
    qint64 numberPicture;
    QList<QRgb> colours;

    explicit Game(const frmBingo &w)
        : log(w.board().callLog()), number(w.board().lblNumberPickedText()), letter(w.board().lblLetterPickedText()),
          letterPicture(w.ImageNumbersPicked(0)->picture().cacheKey()),
          numberPicture(w.ImageNumbersPicked(1)->picture().cacheKey())
    {
        for (int i = 0; i < board::kCellCount; ++i)
            colours << w.board().cellColour(i).rgb();
    }
    bool operator==(const Game &) const = default;
};

// Popups that exist, shown or not: there may never be more than one.
inline int popupsAlive()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<frmSpashSetToPrinter *>(w) ? 1 : 0;
    return count;
}

inline int playedCells(const frmBingo &window)
{
    int played = 0;
    for (int i = 0; i < board::kNumbers; ++i)
        played += window.board().cellColour(i) == board::kPlayed ? 1 : 0;
    return played;
}

// Between operations: one log entry per yellow cell, each naming a yellow cell under the
// right letter, and the legend samples keep their colours. Returns an empty text when all holds.
inline QString invariantBroken(const frmBingo &window)
{
    if (window.board().callCount() != playedCells(window))
        return QStringLiteral("%1 entries but %2 yellow cells").arg(window.board().callCount()).arg(playedCells(window));
    if (window.board().cellColour(board::kPlayedSample) != board::kPlayed)
        return QStringLiteral("the yellow legend sample changed");
    if (window.board().cellColour(board::kUnplayedSample) != board::kUnplayed)
        return QStringLiteral("the white legend sample changed");
    for (const QString &entry : window.board().callLog()) {
        if (entry.size() != board::kLogEntryWidth)
            return QStringLiteral("entry '%1' is not 7 characters").arg(entry);
        const QStringList parts = entry.trimmed().split(QLatin1Char('-'));
        bool isNumber = false;
        const int n = parts.value(1).toInt(&isNumber);
        if (parts.size() != 2 || !isNumber || n < 1 || n > board::kNumbers)
            return QStringLiteral("entry '%1' names no number").arg(entry);
        if (parts[0] != QLatin1String(board::columnOf(n).letter))
            return QStringLiteral("entry '%1' has the wrong letter").arg(entry);
        if (window.board().cellColour(n - 1) != board::kPlayed)
            return QStringLiteral("entry '%1' names a white cell").arg(entry);
    }
    return {};
}

} // namespace board_checks

#define CHECK_BOARD_INVARIANT(window)                                                                          \
    do {                                                                                                       \
        const QString broken = board_checks::invariantBroken(window);                                          \
        QVERIFY2(broken.isEmpty(), qPrintable(broken));                                                        \
    } while (false)
