/*
 * Prints cards in two ways. The design print fills each cell through pickCell, which sets a
 * column's range on its row 0 and then draws with PickCardNumber, marking every pick played on the
 * board. The board is cleared before the first card and after each card. Numbered prints instead
 * ask numbered::numberedCards for the cards and send the pages to the default printer, or to a PDF
 * file when one is named.
 */
#include "cards/card_sheet.h"

#include "caller/board_controls.h"
#include "caller/draw.h"
#include "caller/random_source.h"
#include "cards/numbered_print/numbered_print.h"
#include "cards/numbered_print/pdf_file_printer.h"
#include "cards/printer.h"
#include "cards/sheet_drawing.h"
#include "numbered/numbered_job.h"
#include "pictures/picture_store.h"

namespace {

constexpr int kColumnN = 2;
constexpr int kCentreRow = 2;

} // namespace

CardSheet::CardSheet(BoardControls &board, std::function<void()> pressClearBoard)
    : board_(board), pressClearBoard_(std::move(pressClearBoard))
{}

void CardSheet::PickCardNumber()
{
    random_->reseed();
    // Plain rejection: with B's range 1..15 and 3 and 7 played, each of the other 13 numbers has
    // chance 1/13.
    for (;;) {
        const qint16 candidate = caller::drawNumber(random_->next(), RangeLow_, RangeHigh_);
        board_.setNumberPickedText(candidate);
        if (!board_.isPlayed(candidate)) {
            // Marking the pick played keeps it from coming up again on the same card.
            board_.markPlayed(candidate);
            CardNumber_ = candidate;
            return;
        }
    }
}

qint16 CardSheet::pickCell(int column, int row, quint8 FreeSpace)
{
    // The range is set only on row 0, so a column's rows must be asked for from row 0 on.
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
        // Clearing after each card lets the next card use numbers the one before took.
        pressClearBoard_();
    }
    return sheet_drawing::printFooter(printer) && printer.endDocument();
}

void CardSheet::PrintCards(quint8 FreeSpace)
{
    const auto compose = [this, FreeSpace](Printer &printer) {
        // Clearing first makes the first card start from an empty board, ending the game in
        // progress.
        pressClearBoard_();
        return printSheet(printer, FreeSpace);
    };
    // No card's picks may stay on the board.
    print_run::run(printerFactory_, compose, pressClearBoard_);
}

void CardSheet::PrintNumberedCards(int pages, bool freeCentre)
{
    numbered_print::Order order;
    order.pages = pages;
    order.freeCentre = freeCentre;
    PrintNumberedCards(order);
}

void CardSheet::PrintNumberedCards(const numbered_print::Order &order)
{
    const auto compose = [this, &order](Printer &printer) {
        // The card count is pages times cards per page: 3 pages of a four-card layout ask for 12
        // cards.
        const int perPage = numbered_print::pageLayout(order.cardLayout).cards;
        return numbered_print::printPages(
            printer, numbered::numberedCards(order.pages * perPage, order.freeCentre, *random_), order.cardLayout);
    };
    // An empty pdfFile means the default printer; a no-op is passed as the cleanup, since numbered
    // cards never touch the board.
    if (order.pdfFile.isEmpty()) {
        print_run::run(printerFactory_, compose, [] {});
        return;
    }
    const auto makePdf = [this, &order]() -> std::unique_ptr<Printer> {
        if (pdfPrinterFactory_)
            return pdfPrinterFactory_(order.pdfFile, order.paper);
        return std::make_unique<numbered_print::PdfFilePrinter>(order.pdfFile, order.paper);
    };
    print_run::save(makePdf, compose, order.pdfFile);
}
