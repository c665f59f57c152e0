#include "caller/calling.h"

#include "caller/board_controls.h"
#include "caller/draw.h"
#include "caller/random_source.h"
#include "popup/splash_message.h"

#include <QCoreApplication>

namespace calling {

void GetNumber(BoardControls &board, RandomSource &random)
{
    random.reseed();
    if (board.callCount() == board::kNumbers) {
        modSplashMessage::MessageText = QCoreApplication::translate("calling", "No Numbers Left - Start New Game");
        modSplashMessage::ShowMessage();
        return;
    }
    // Plain rejection: every number whose cell is still white is equally likely. Each candidate
    // is shown before it is tested.
    qint16 n = 0;
    do {
        n = caller::drawNumber(random.next(), 1, board::kNumbers);
        board.showCandidate(n);
    } while (board.isPlayed(n));
    board.recordCall(n);
}

void HandCall(BoardControls &board, qint16 index)
{
    // Played cells and the yellow legend sample ignore presses.
    if (board.cellColour(index) != board::kUnplayed)
        return;
    // The white legend sample has no number behind it.
    bool isNumber = false;
    const int n = board.caption(index).toInt(&isNumber);
    if (!isNumber)
        return;
    board.showCandidate(static_cast<qint16>(n));
    board.recordCall(static_cast<qint16>(n));
}

void ClearBoard(BoardControls &board) { board.clear(); }

} // namespace calling
