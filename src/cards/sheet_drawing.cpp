/*
 * Draws a card as a grid of stored pictures one kStep apart, and the footer line, through the
 * Printer interface. Each returns false at the first failed printer call, so callers can stop the
 * whole sheet.
 */
#include "cards/sheet_drawing.h"

#include "caller/board.h"
#include "cards/printer.h"
#include "pictures/picture_store.h"

#include <QCoreApplication>

namespace sheet_drawing {

namespace sheet = layout::sheet;

const char kFooterText[] = "Printed with Bingo Caller";

namespace {

bool draw(Printer &printer, qint16 index, float x, float y)
{
    return printer.drawPicture(index, pictures::ImageNumbers(index), x, y, pictures::kPictureTwips,
                               pictures::kPictureTwips);
}

} // namespace

bool drawCard(Printer &printer, const sheet::Point &origin, const CellPicture &picture)
{
    for (int column = 0; column < 5; ++column) {
        if (!draw(printer, board::kColumns[column].picture, origin.x + column * sheet::kStep, origin.y))
            return false;
    }
    const float rowTop = origin.y + sheet::kStep;
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < sheet::kRows; ++row) {
            // Cells start one step below the header; for example column 2, row 3 sits at origin.x
            // + 2 kStep, origin.y + 4 kStep.
            if (!draw(printer, picture(column, row), origin.x + column * sheet::kStep, rowTop + row * sheet::kStep))
                return false;
        }
    }
    return true;
}

bool printFooter(Printer &printer) { return printFooter(printer, sheet::kFooterX, sheet::kFooterY); }

bool printFooter(Printer &printer, float x, float y)
{
    // The empty line moves down in the font already set, before the footer size takes effect; the
    // text is translated only when printed.
    return printer.setCurrentY(y) && printer.printEmptyLine() && printer.setFontSize(sheet::kFooterPoints)
           && printer.setCurrentX(x) && printer.printLine(QCoreApplication::translate("sheet_drawing", kFooterText));
}

} // namespace sheet_drawing
