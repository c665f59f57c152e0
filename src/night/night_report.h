#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Printer;

namespace night {

class Night;

// The night's report, one drawing for the printer and for a PDF file: a title, tonight's card
// sets, then each game played with its pattern, prize, calls in order, withdrawals and claims.
namespace report {

enum class Style { Title, Heading, Text };

struct Line {
    Style style = Style::Text;
    QString text;
    bool indented = false;
};

// The report as lines, before they are placed on pages. `printed` is the time on its title line.
QList<Line> lines(const Night &night, const QDateTime &printed);

// The lines placed on pages, each page's lines in order; a game's heading never ends a page.
QList<QList<Line>> pages(const QList<Line> &lines);

// Draws every page and ends the document; false at the first printer operation that fails.
bool print(Printer &printer, const QList<Line> &lines);

} // namespace report
} // namespace night
