#include "checking/card_cell.h"

#include "caller/board.h"
#include "checking/card_look.h"
#include "design/fonts.h"

#include <QPainter>

CardCell::CardCell(int column, QWidget *parent) : QWidget(parent), column_(column) { setFixedSize(sizeHint()); }

QSize CardCell::sizeHint() const { return {card_look::kCellSide, card_look::kCellSide}; }

QString CardCell::text() const { return number_ == 0 ? QStringLiteral("FREE") : QString::number(number_); }

void CardCell::setState(qint16 number, bool covered, bool inWay)
{
    number_ = number;
    covered_ = covered;
    inWay_ = inWay;
    // The disc and the frame only show; a screen reader says the same in words.
    QString name = QStringLiteral("%1 %2, %3")
                       .arg(QLatin1String(board::kColumns[column_].letter), text(),
                            number == 0 ? QStringLiteral("covered")
                            : covered   ? QStringLiteral("called")
                                        : QStringLiteral("not called"));
    if (inWay)
        name += QStringLiteral(", in the pattern");
    setAccessibleName(name);
    update();
}

void CardCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), card_look::kPaper);
    painter.setPen(QPen(card_look::kInk, 1));
    painter.drawRect(box);
    if (inWay_) {
        const qreal inset = card_look::kFrameInset + card_look::kFrameWidth / 2.0;
        painter.setPen(QPen(card_look::kOutline, card_look::kFrameWidth));
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
    if (covered_) {
        const qreal diameter = card_look::kCellSide * card_look::kDiscShare;
        QRectF disc(0, 0, diameter, diameter);
        disc.moveCenter(QRectF(rect()).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(card_look::kDisc);
        painter.drawEllipse(disc);
    }
    const bool isFree = number_ == 0;
    painter.setFont(fonts::font("Arial", isFree ? card_look::kFreePoints : card_look::kNumberPoints, covered_));
    painter.setPen(covered_ ? card_look::kOnDisc : card_look::kInk);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
