#include "cards/numbered_print/numbered_print.h"

#include "caller/board.h"
#include "cards/printer.h"
#include "cards/sheet_drawing.h"
#include "numbered/card_code.h"
#include "numbered/numbered_job.h"

#include <algorithm>

namespace numbered_print {

namespace pages = layout::card_pages;
namespace sheet = layout::sheet;

namespace {

// A card: its grid, the letters B..O across its header row, then the columns B..O, each from
// top to bottom, as the print commands draw theirs.
bool drawCard(Printer &printer, const pages::Layout &page, const sheet::Point &origin,
              const numbered::NumberedCard &card)
{
    const float cell = page.cell;
    if (!printer.drawGrid(origin.x, origin.y, cell, numbered::kSide, numbered::kSide + 1))
        return false;
    for (int column = 0; column < numbered::kSide; ++column) {
        if (!printer.drawSharpPicture(board::kColumns[column].picture, origin.x + column * cell, origin.y, cell))
            return false;
    }
    for (int column = 0; column < numbered::kSide; ++column) {
        for (int row = 0; row < numbered::kSide; ++row) {
            if (!printer.drawSharpPicture(card.numbers[column][row], origin.x + column * cell,
                                          origin.y + (row + 1) * cell, cell))
                return false;
        }
    }
    return true;
}

// The cards first, then their codes in their own size; the printer's own size is set back
// before the footer, so its empty line is the same height on every page as on the sheet of four random cards.
bool printPage(Printer &printer, const pages::Layout &page, const numbered::NumberedCard *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!drawCard(printer, page, page.origins[i], cards[i]))
            return false;
    }
    if (!printer.setFontSize(page.codePoints))
        return false;
    for (int i = 0; i < count; ++i) {
        const sheet::Point &origin = page.origins[i];
        if (!printer.setCurrentX(origin.x) || !printer.setCurrentY(origin.y - page.codeRise)
            || !printer.printLine(cards[i].code))
            return false;
    }
    return printer.setFontSize(sheet::kPrinterPoints) && sheet_drawing::printFooter(printer, page.footerX, page.footerY);
}

} // namespace

const pages::Layout &pageLayout(CardLayout cardLayout)
{
    switch (cardLayout) {
    case CardLayout::LargePrint:
        return pages::kOne;
    case CardLayout::Two:
        return pages::kTwo;
    case CardLayout::Six:
        return pages::kSix;
    case CardLayout::Four:
        break;
    }
    return pages::kFour;
}

int maxPages(CardLayout cardLayout)
{
    return std::min(numbered::kMaxPages, card_code::kPlaces / pageLayout(cardLayout).cards);
}

bool printPages(Printer &printer, const QList<numbered::NumberedCard> &cards, CardLayout cardLayout)
{
    const pages::Layout &page = pageLayout(cardLayout);
    if (page.landscape && !printer.setLandscape())
        return false;
    for (qsizetype first = 0; first < cards.size(); first += page.cards) {
        if (first > 0 && !printer.newPage())
            return false;
        const int count = static_cast<int>(std::min<qsizetype>(page.cards, cards.size() - first));
        if (!printPage(printer, page, cards.constData() + first, count))
            return false;
    }
    return printer.endDocument();
}

} // namespace numbered_print
