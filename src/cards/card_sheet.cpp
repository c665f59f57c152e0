#include "cards/card_sheet.h"

#include "caller/board_controls.h"
#include "caller/draw.h"
#include "caller/random_source.h"
#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "cards/printer.h"
#include "cards/sheet_drawing.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"

#include <QDebug>

namespace {

constexpr int kColumnN = 2;
constexpr int kCentreRow = 2;

void tell(const char *text)
{
    modSplashMessage::MessageText = QString::fromLatin1(text);
    modSplashMessage::ShowMessage();
}

} // namespace

CardSheet::CardSheet(BoardControls &board, std::function<void()> pressClearBoard)
    : board_(board), pressClearBoard_(std::move(pressClearBoard))
{
}

void CardSheet::PickCardNumber()
{
    random_->reseed();
    for (;;) {
        const qint16 candidate = caller::drawNumber(random_->next(), RangeLow_, RangeHigh_);
        board_.setNumberPickedText(candidate);
        if (!board_.isPlayed(candidate)) {
            board_.markPlayed(candidate);
            CardNumber_ = candidate;
            return;
        }
    }
}

qint16 CardSheet::pickCell(int column, int row, quint8 FreeSpace)
{
    if (row == 0) {
        RangeHigh_ = board::kColumns[column].high;
        RangeLow_ = board::kColumns[column].low;
    }
    // Only the exact value 1 gives the N column its FREE centre.
    if (column == kColumnN && row == kCentreRow && FreeSpace == 1)
        return pictures::kFreePicture;
    PickCardNumber();
    return CardNumber_;
}

bool CardSheet::printSheet(Printer &printer, quint8 FreeSpace)
{
    const auto picture = [this, FreeSpace](int column, int row) { return pickCell(column, row, FreeSpace); };
    for (const layout::sheet::Point &origin : layout::sheet::kCardOrigins) {
        if (!sheet_drawing::drawCard(printer, origin, picture))
            return false;
        pressClearBoard_();
    }
    return sheet_drawing::printFooter(printer) && printer.endDocument();
}

void CardSheet::PrintCards(quint8 FreeSpace)
{
    // Asked first, so that without a printer the game in progress is kept.
    std::unique_ptr<Printer> printer = printerFactory_ ? printerFactory_() : cards::openDefaultPrinter();
    if (!printer) {
        tell("No Printer Found - Cards Not Printed");
        return;
    }
    pressClearBoard_();
    Screen::setMousePointer(Screen::kHourglass);
    const bool sent = printSheet(*printer, FreeSpace);
    if (!sent) {
        qWarning().noquote() << "Printing failed:" << printer->errorString();
        // Dropping the unfinished document sends nothing; no card's picks may stay on the board.
        printer.reset();
        pressClearBoard_();
    }
    Screen::setMousePointer(Screen::kArrow);
    tell(sent ? "Bingo Cards Sent to Printer" : "Printing Failed - Cards Not Printed");
}
