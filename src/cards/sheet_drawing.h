#pragma once

#include "design/layout.h"

#include <QtGlobal>

#include <functional>

class Printer;

// Drawing the parts of a sheet of cards. Each step stops at the first printer operation that
// fails and says so with false.
namespace sheet_drawing {

// The picture index for the cell in `column` (0..4, B..O) and `row` (0..4) of a card.
using CellPicture = std::function<qint16(int column, int row)>;

// One card: the letters B..O across its header row at `origin`, then the columns B..O,
// each from top to bottom.
bool drawCard(Printer &printer, const layout::sheet::Point &origin, const CellPicture &picture);

// The footer line under the bottom cards, after an empty line in the printer's current font.
bool printFooter(Printer &printer);
// The same with the text position at (x, y).
bool printFooter(Printer &printer, float x, float y);

// The footer's text. The program has no web address of its own to print.
extern const char kFooterText[];

} // namespace sheet_drawing
