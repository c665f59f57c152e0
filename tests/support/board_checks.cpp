/*
 * Snapshots and checks of the caller's board. Game records the parts of a game so that two
 * snapshots compare equal only when nothing changed. popupsAlive() and playedCells() count popups
 * and yellow number cells. invariantBroken() checks the call log against the cell colours, using
 * entryBroken() on each entry and returning the first rule broken.
 */
#include "support/board_checks.h"

#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/picture_box.h"
#include "popup/splash_message.h"
#include "window/frm_bingo.h"

#include <QApplication>

namespace board_checks {

// Pictures are kept as cacheKey() values, so two snapshots match only when the very same images
// are shown, not merely ones with equal pixels.
Game::Game(const frmBingo &window)
    : log(window.board().callLog()), number(window.board().lblNumberPickedText()),
      letter(window.board().lblLetterPickedText()), letterPicture(window.ImageNumbersPicked(0)->picture().cacheKey()),
      numberPicture(window.ImageNumbersPicked(1)->picture().cacheKey())
{
    // Every cell's colour is part of the snapshot, including cells past the numbered ones.
    for (int i = 0; i < board::kCellCount; ++i)
        colours << window.board().cellColour(i).rgb();
}

int popupsAlive()
{
    int count = 0;
    // A hidden popup counts as long as its widget exists.
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<frmSpashSetToPrinter *>(w) ? 1 : 0;
    return count;
}

int playedCells(const frmBingo &window)
{
    int played = 0;
    // Only indexes below board::kNumbers are counted.
    for (int i = 0; i < board::kNumbers; ++i)
        played += window.board().cellColour(i) == board::kPlayed ? 1 : 0;
    return played;
}

namespace {

QString entryBroken(const frmBingo &window, const QString &entry)
{
    // An entry is first checked for its fixed width, then trimmed and split at '-' into a letter
    // and a number.
    if (entry.size() != board::kLogEntryWidth)
        return QStringLiteral("entry '%1' is not 7 characters").arg(entry);
    const QStringList parts = entry.trimmed().split(QLatin1Char('-'));
    bool isNumber = false;
    const int n = parts.value(1).toInt(&isNumber);
    // Exactly two parts are needed and the number must lie in 1 to kNumbers, so "B-99" or a lone
    // "-" is rejected.
    if (parts.size() != 2 || !isNumber || n < 1 || n > board::kNumbers)
        return QStringLiteral("entry '%1' names no number").arg(entry);
    if (parts[0] != QLatin1String(board::columnOf(n).letter))
        return QStringLiteral("entry '%1' has the wrong letter").arg(entry);
    // Number n sits in cell n - 1, which must be yellow.
    if (window.board().cellColour(n - 1) != board::kPlayed)
        return QStringLiteral("entry '%1' names a white cell").arg(entry);
    return {};
}

} // namespace

QString invariantBroken(const frmBingo &window)
{
    const BoardControls &board = window.board();
    // Counts are compared before any entry is read, and only the first broken rule is reported.
    if (board.callCount() != playedCells(window))
        return QStringLiteral("%1 entries but %2 yellow cells").arg(board.callCount()).arg(playedCells(window));
    if (board.cellColour(board::kPlayedSample) != board::kPlayed)
        return QStringLiteral("the yellow legend sample changed");
    if (board.cellColour(board::kUnplayedSample) != board::kUnplayed)
        return QStringLiteral("the white legend sample changed");
    for (const QString &entry : board.callLog()) {
        const QString broken = entryBroken(window, entry);
        if (!broken.isEmpty())
            return broken;
    }
    return {};
}

} // namespace board_checks
