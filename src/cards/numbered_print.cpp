#include "cards/numbered_print.h"

#include "cards/printer.h"
#include "cards/sheet_drawing.h"
#include "design/layout.h"

namespace numbered_print {

namespace sheet = layout::sheet;

namespace {

constexpr int kCardsPerPage = 4;

bool printCode(Printer &printer, const sheet::Point &origin, const QString &code)
{
    return printer.setCurrentX(origin.x) && printer.setCurrentY(origin.y - sheet::kCodeRise) && printer.printLine(code);
}

// The cards first, then their codes in their own size; the printer's own size is set back
// before the footer, so its empty line is the same height on every page as on the sheet of four random cards.
bool printPage(Printer &printer, const numbered::NumberedCard *cards, int count)
{
    for (int i = 0; i < count; ++i) {
        const numbered::Grid &numbers = cards[i].numbers;
        const auto picture = [&numbers](int column, int row) { return numbers[column][row]; };
        if (!sheet_drawing::drawCard(printer, sheet::kCardOrigins[i], picture))
            return false;
    }
    if (!printer.setFontSize(sheet::kCodePoints))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!printCode(printer, sheet::kCardOrigins[i], cards[i].code))
            return false;
    }
    return printer.setFontSize(sheet::kPrinterPoints) && sheet_drawing::printFooter(printer);
}

} // namespace

bool printPages(Printer &printer, const QList<numbered::NumberedCard> &cards)
{
    for (qsizetype first = 0; first < cards.size(); first += kCardsPerPage) {
        if (first > 0 && !printer.newPage())
            return false;
        const int count = static_cast<int>(std::min<qsizetype>(kCardsPerPage, cards.size() - first));
        if (!printPage(printer, cards.constData() + first, count))
            return false;
    }
    return printer.endDocument();
}

} // namespace numbered_print
