#pragma once

#include "numbered/numbered_card.h"

#include <QList>

class Printer;

namespace numbered_print {

// The cards four to a page, in order, each page the sheet of the two print commands with each
// card's code above its header row; then the document is ended. Stops at the first printer
// operation that fails.
bool printPages(Printer &printer, const QList<numbered::NumberedCard> &cards);

} // namespace numbered_print
