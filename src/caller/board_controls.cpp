/*
 * Reads and writes the game through the widgets themselves. A number n in 1..75 is cell index n -
 * 1, and its played state is that cell's background colour. The last call lives in two stored
 * texts and two pictures, and the log list holds one entry per call. Numbers are read back from
 * the log by parsing each entry's text. Each change to cells or log emits changed(); recordCall,
 * clear and withdrawLastCall then emit their own signal after it.
 */
#include "caller/board_controls.h"

#include "caller/accessible_names.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "pictures/picture_store.h"

#include <QListWidget>

BoardControls::BoardControls(const Controls &controls, QObject *parent) : QObject(parent), controls_(controls) {}

QColor BoardControls::cellColour(int index) const
{
    // at() throws std::out_of_range for an index outside 0..76.
    return controls_.lblNumber.at(static_cast<std::size_t>(index))->palette().color(QPalette::Window);
}

QString BoardControls::caption(int index) const
{
    return controls_.lblNumber.at(static_cast<std::size_t>(index))->text();
}

// An exact colour comparison: any colour other than kPlayed counts as unplayed.
bool BoardControls::isPlayed(int n) const { return cellColour(n - 1) == board::kPlayed; }

void BoardControls::markPlayed(int n)
{
    setCellColour(n - 1, board::kPlayed);
    emit changed();
}

void BoardControls::markUnplayed(int n)
{
    setCellColour(n - 1, board::kUnplayed);
    emit changed();
}

void BoardControls::setCellColour(int index, const QColor &colour)
{
    NumberCell *cell = controls_.lblNumber.at(static_cast<std::size_t>(index));
    cell->setBackground(colour);
    // A screen reader cannot see the colour: the cell's name says it.
    cell->setAccessibleName(accessible_names::boardCell(index, colour == board::kPlayed));
}

void BoardControls::showCandidate(qint16 n)
{
    setNumberPickedText(n);
    controls_.ImageNumbersPicked[1]->setPicture(pictures::ImageNumbers(n));
}

void BoardControls::setNumberPickedText(qint16 n) { lblNumberPicked_ = QString::number(n); }

void BoardControls::showLetter(qint16 n)
{
    lblLetterPicked_ = board::letter(n);
    // The letter picture comes from the column's picture index, 76..80 for B..O.
    controls_.ImageNumbersPicked[0]->setPicture(pictures::ImageNumbers(board::columnOf(n).picture));
}

int BoardControls::callCount() const { return controls_.lstOrderNumber->count(); }

QStringList BoardControls::callLog() const
{
    QStringList entries;
    for (int i = 0; i < controls_.lstOrderNumber->count(); ++i)
        entries << controls_.lstOrderNumber->item(i)->text();
    return entries;
}

void BoardControls::recordCall(qint16 n)
{
    setCellColour(n - 1, board::kPlayed);
    // If showLetter ran after addItem, the new entry would carry the previous call's letter.
    showLetter(n);
    // The entry takes its letter from the letter label, as the log always has.
    controls_.lstOrderNumber->addItem(board::logEntry(lblLetterPicked_, n));
    emit changed();
    emit called(n);
}

void BoardControls::clearDisplay()
{
    lblNumberPicked_.clear();
    lblLetterPicked_.clear();
    controls_.ImageNumbersPicked[0]->setPicture(QImage());
    controls_.ImageNumbersPicked[1]->setPicture(QImage());
}

void BoardControls::clear()
{
    controls_.lstOrderNumber->clear();
    clearDisplay();
    for (int index = 0; index < board::kNumbers; ++index)
        setCellColour(index, board::kUnplayed);
    emit changed();
    emit cleared();
}

namespace {

// The number of a log entry such as "   B-12".
qint16 numberOf(const QListWidgetItem *entry)
{
    // section(…, 1) takes everything after the first dash, so "   B-12" gives 12; text without a
    // dash gives 0.
    return static_cast<qint16>(entry->text().section(QLatin1Char('-'), 1).toInt());
}

} // namespace

QList<qint16> BoardControls::calls() const
{
    QList<qint16> numbers;
    numbers.reserve(callCount());
    for (int i = 0; i < callCount(); ++i)
        numbers << numberOf(controls_.lstOrderNumber->item(i));
    return numbers;
}

qint16 BoardControls::lastCall() const
{
    const int count = callCount();
    return count == 0 ? qint16(0) : numberOf(controls_.lstOrderNumber->item(count - 1));
}

qint16 BoardControls::withdrawLastCall()
{
    const qint16 n = lastCall();
    if (n == 0)
        return 0;
    // takeItem removes the item and hands it back, so it is deleted here.
    delete controls_.lstOrderNumber->takeItem(callCount() - 1);
    setCellColour(n - 1, board::kUnplayed);
    // With a log ending 20, 12, withdrawing 12 puts 20 back on the display; when the log is left
    // empty, the display is cleared instead.
    if (const qint16 before = lastCall()) {
        showCandidate(before);
        showLetter(before);
    } else {
        clearDisplay();
    }
    emit changed();
    emit withdrawn(n);
    return n;
}
