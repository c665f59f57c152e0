// The three operations that change the caller's state: Get Number, the hand call
// and Clear Board.
#include "caller/board.h"
#include "caller/draw.h"
#include "caller/random_source.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "window/frm_bingo.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"

#include <QListWidget>

#include <cmath>

void frmBingo::cmdGenerateNumber_Click()
{
    random().reseed();
    if (callCount() == board::kNumbers) {
        modSplashMessage::MessageText = QStringLiteral("No Numbers Left - Start New Game");
        modSplashMessage::ShowMessage();
        return;
    }
    // Plain rejection: every number whose cell is still white is equally likely.
    qint16 n = 0;
    do {
        n = caller::drawNumber(random().next(), 1, board::kNumbers);
        showNumberPicked(n);
    } while (cellColour(n - 1) == board::kPlayed);
    markCalled(n);
}

void frmBingo::lblNumber_MouseDown(qint16 index)
{
    // Played cells and the yellow legend sample ignore presses.
    if (cellColour(index) != board::kUnplayed)
        return;
    // The white legend sample has no number behind it.
    bool isNumber = false;
    const int n = lblNumber(index)->text().toInt(&isNumber);
    if (!isNumber)
        return;
    showNumberPicked(static_cast<qint16>(n));
    markCalled(static_cast<qint16>(n));
}

void frmBingo::cmdClearBoard_Click()
{
    lstOrderNumber_->clear();
    lblNumberPicked_.clear();
    lblLetterPicked_.clear();
    ImageNumbersPicked(0)->setPicture(QImage());
    ImageNumbersPicked(1)->setPicture(QImage());
    for (int index = 0; index < board::kNumbers; ++index)
        setCellColour(index, board::kUnplayed);
}

void frmBingo::showNumberPicked(qint16 n)
{
    lblNumberPicked_ = QString::number(n);
    ImageNumbersPicked(1)->setPicture(pictures::ImageNumbers(n));
}

void frmBingo::markCalled(qint16 n)
{
    setCellColour(n - 1, board::kPlayed);
    const board::Column &column = board::columnOf(n);
    lblLetterPicked_ = QString::fromLatin1(column.letter);
    ImageNumbersPicked(0)->setPicture(pictures::ImageNumbers(column.picture));
    lstOrderNumber_->addItem(board::logEntry(lblLetterPicked_, n));
}
