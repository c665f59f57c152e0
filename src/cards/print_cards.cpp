// Card printing: the card number picker and one sheet of four cards, as members of
// the caller's window, whose board is the picker's memory.
#include "caller/board.h"
#include "caller/draw.h"
#include "caller/random_source.h"
#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "window/frm_bingo.h"

#include <QDebug>
#include <QPushButton>

#include <cmath>

namespace {

constexpr float kStep = 1080;
struct Origin {
    float x;
    float y;
};
// Top-left corner of each card's header row: two across, two down.
constexpr Origin kCardOrigins[4] = {{120, 400}, {5720, 400}, {120, 7280}, {5720, 7280}};
constexpr int kColumnN = 2;
constexpr float kFooterGap = 200;
constexpr float kFooterX = 3400;
constexpr float kFooterPoints = 24;
// The program has no web address of its own to print.
const char kFooterText[] = "Printed with Bingo Caller";

void tell(const char *text)
{
    modSplashMessage::MessageText = QString::fromLatin1(text);
    modSplashMessage::ShowMessage();
}

} // namespace

void frmBingo::setPrinterFactory(PrinterFactory factory) { printerFactory_ = std::move(factory); }

void frmBingo::PickCardNumber()
{
    random().reseed();
    for (;;) {
        const qint16 candidate = caller::drawNumber(random().next(), RangeLow_, RangeHigh_);
        lblNumberPicked_ = QString::number(candidate);
        if (cellColour(candidate - 1) != board::kPlayed) {
            setCellColour(candidate - 1, board::kPlayed);
            CardNumber_ = candidate;
            return;
        }
    }
}

void frmBingo::PrintCards()
{
    // Asked first, so that without a printer the game in progress is kept.
    std::unique_ptr<Printer> printer = printerFactory_ ? printerFactory_() : cards::openDefaultPrinter();
    if (!printer) {
        tell("No Printer Found - Cards Not Printed");
        return;
    }

    cmdClearBoard()->click();
    Screen::setMousePointer(Screen::kHourglass);

    auto draw = [&printer](qint16 index, float x, float y) {
        return printer->drawPicture(index, pictures::ImageNumbers(index), x, y, pictures::kPictureTwips,
                                    pictures::kPictureTwips);
    };
    // Stops at the first operation that fails.
    const bool sent = [&] {
        float x = 0;
        float y = 0;
        for (const Origin &origin : kCardOrigins) {
            x = origin.x;
            y = origin.y;
            for (const board::Column &column : board::kColumns) {
                if (!draw(column.picture, x, y))
                    return false;
                x += kStep;
            }
            x = origin.x;
            const float rowTop = origin.y + kStep;
            y = rowTop;
            for (int c = 0; c < 5; ++c) {
                const board::Column &column = board::kColumns[c];
                if (c > 0) {
                    x += kStep;
                    y = rowTop;
                }
                RangeHigh_ = column.high;
                RangeLow_ = column.low;
                for (int row = 1; row <= 5; ++row) {
                    qint16 picture = pictures::kFreePicture;
                    // Only the exact value 1 gives the N column its FREE centre.
                    if (!(c == kColumnN && row == 3 && FreeSpace_ == 1)) {
                        PickCardNumber();
                        picture = CardNumber_;
                    }
                    if (!draw(picture, x, y))
                        return false;
                    y += kStep;
                }
            }
            cmdClearBoard()->click();
        }
        return printer->setCurrentY(y + kFooterGap) && printer->printEmptyLine()
               && printer->setFontSize(kFooterPoints) && printer->setCurrentX(kFooterX)
               && printer->printLine(QString::fromLatin1(kFooterText)) && printer->endDocument();
    }();

    if (!sent) {
        qWarning().noquote() << "Printing failed:" << printer->errorString();
        // Dropping the unfinished document sends nothing; no card's picks may stay on the board.
        printer.reset();
        cmdClearBoard()->click();
    }
    Screen::setMousePointer(Screen::kArrow);
    tell(sent ? "Bingo Cards Sent to Printer" : "Printing Failed - Cards Not Printed");
}
