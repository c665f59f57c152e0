#pragma once

#include "design/layout.h"
#include "numbered/numbered_card.h"

#include "numbered/numbered_job.h"

#include <QList>
#include <QPageSize>
#include <QString>

class Printer;

namespace numbered_print {

// How many cards a page, and how large.
enum class CardLayout {
    Four,       // the sheet of the print commands
    LargePrint, // one card filling the page
    Two,
    Six,
};

// What "Numbered Cards…" was asked for.
struct Order {
    int pages = numbered::kDefaultPages;
    bool freeCentre = true;
    CardLayout cardLayout = CardLayout::Four;
    QString pdfFile;                             // empty: the default printer
    QPageSize::PageSizeId paper = QPageSize::A4; // of a PDF file

    bool operator==(const Order &) const = default;
};

const layout::card_pages::Layout &pageLayout(CardLayout cardLayout);

// The most pages of a job: one set of codes holds 1,000 cards, and no job has more than 250 pages.
int maxPages(CardLayout cardLayout);

// The cards in order, `cardLayout`'s number to a page, each under its code, every page with the
// footer; then the document is ended. The cells are drawn sharp, in type on a ruled grid, so a
// card reads the same at every size. Stops at the first printer operation that fails.
bool printPages(Printer &printer, const QList<numbered::NumberedCard> &cards, CardLayout cardLayout);

} // namespace numbered_print
