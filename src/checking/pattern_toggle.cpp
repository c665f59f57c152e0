/*
 * Draws one cell of the custom pattern editor as a checkable button in the card's look, with FREE
 * written on the centre cell. Its accessible name says the column letter, the row and whether the
 * cell is in the pattern, and it is renewed on every toggle. Arrow keys become moveRequested steps
 * for the dialog to act on. Every other key goes to QAbstractButton.
 */
#include "checking/pattern_toggle.h"

#include "caller/board.h"
#include "checking/card_look.h"
#include "patterns/pattern.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// kSide / 2 is the middle index for an odd side, e.g. 2 when kSide is 5.
constexpr int kCentre = patterns::kSide / 2;
constexpr int kFocusInset = 6;

} // namespace

PatternToggle::PatternToggle(int column, int row, QWidget *parent) : QAbstractButton(parent), column_(column), row_(row)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // The cell is fixed at one card cell's side, so the grid cannot stretch it.
    setFixedSize(sizeHint());
    if (column == kCentre && row == kCentre)
        setText(QCoreApplication::translate("PatternToggle", "FREE"));
    // The name is renewed on each toggle and set once now for the start state.
    connect(this, &QAbstractButton::toggled, this, &PatternToggle::updateName);
    updateName();
}

QSize PatternToggle::sizeHint() const { return {card_look::kCellSide, card_look::kCellSide}; }

void PatternToggle::updateName()
{
    // row_ is zero-based and shown one-based: row_ 2 reads "row 3". The FREE cell adds its text,
    // e.g. "row 3 FREE, in the pattern".
    QString name = QCoreApplication::translate("PatternToggle", "%1 row %2")
                       .arg(QLatin1String(board::kColumns[column_].letter))
                       .arg(row_ + 1);
    if (!text().isEmpty())
        name += QLatin1Char(' ') + text();
    name += isChecked() ? QCoreApplication::translate("PatternToggle", ", in the pattern")
                        : QCoreApplication::translate("PatternToggle", ", not in the pattern");
    setAccessibleName(name);
}

void PatternToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A checked toggle is drawn as a covered cell, with the same points as FREE.
    card_look::paintCell(painter, rect(), {text(), card_look::kFreePoints, isChecked(), false});
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(card_look::kOutline, card_look::kFrameWidth, Qt::DotLine));
        // The dotted focus frame sits kFocusInset pixels inside the cell, clear of the cell's own
        // border.
        painter.drawRect(QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
    }
}

void PatternToggle::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        emit moveRequested(-1, 0);
        break;
    case Qt::Key_Right:
        emit moveRequested(1, 0);
        break;
    case Qt::Key_Up:
        emit moveRequested(0, -1);
        break;
    case Qt::Key_Down:
        emit moveRequested(0, 1);
        break;
    default:
        // Other keys, Space among them, keep the button's own handling, which toggles it.
        QAbstractButton::keyPressEvent(event);
    }
}
