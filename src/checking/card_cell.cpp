/*
 * A fixed-size widget that holds one card cell's number and three flags, which setState stores,
 * names in words for screen readers and repaints through card_look::paintCell.
 */
#include "checking/card_cell.h"

#include "caller/board.h"
#include "checking/card_look.h"

#include <QCoreApplication>
#include <QPainter>

// Fixing the size at the 64-pixel hint makes every cell of the grid the same square.
CardCell::CardCell(int column, QWidget *parent) : QWidget(parent), column_(column) { setFixedSize(sizeHint()); }

QSize CardCell::sizeHint() const { return {card_look::kCellSide, card_look::kCellSide}; }

QString CardCell::text() const
{
    return number_ == 0 ? QCoreApplication::translate("CardCell", "FREE") : QString::number(number_);
}

void CardCell::setState(qint16 number, bool covered, bool inWay, bool completing)
{
    number_ = number;
    covered_ = covered;
    inWay_ = inWay;
    completing_ = completing;
    // The disc and the frame only show; a screen reader says the same in words.
    QString name = QStringLiteral("%1 %2, %3")
                       .arg(QLatin1String(board::kColumns[column_].letter), text(),
                            number == 0 ? QCoreApplication::translate("CardCell", "covered")
                            : covered   ? QCoreApplication::translate("CardCell", "called")
                                        : QCoreApplication::translate("CardCell", "not called"));
    if (inWay)
        name += QCoreApplication::translate("CardCell", ", in the pattern");
    if (completing)
        name += tr(", completed the card");
    setAccessibleName(name);
    // This only schedules a repaint; paintEvent draws from the stored fields.
    update();
}

void CardCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // FREE is drawn at 11 points, numbers at 20.
    const qreal points = number_ == 0 ? card_look::kFreePoints : card_look::kNumberPoints;
    card_look::paintCell(painter, rect(), {text(), points, covered_, inWay_, completing_});
}
