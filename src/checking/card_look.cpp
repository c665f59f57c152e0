/*
 * Paints one cell in layers: paper, border, pattern frame, disc, then text on top. It also builds
 * the column letter labels, taking sizes and colours from card_look.h.
 */
#include "checking/card_look.h"

#include "caller/board.h"
#include "design/fonts.h"

#include <QLabel>
#include <QPainter>

namespace card_look {

void paintCell(QPainter &painter, const QRect &area, const Cell &cell)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, cell.completing ? kCompleting : kPaper);
    painter.setPen(QPen(kInk, 1));
    // The half-pixel inset puts the one-pixel line on pixel centres, inside the area.
    painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
    if (cell.outlined) {
        // An inset of 3 + 4 / 2 = 5 centres the 4-pixel pen, so the frame covers 3 to 7 pixels in
        // from the edge.
        const qreal inset = kFrameInset + kFrameWidth / 2.0;
        painter.setPen(QPen(kOutline, kFrameWidth));
        painter.drawRect(QRectF(area).adjusted(inset, inset, -inset, -inset));
    }
    if (cell.covered) {
        // This gives 51.2 pixels across, or 42.24 for the completing number, so gold paper shows
        // around that disc.
        const qreal diameter = kCellSide * (cell.completing ? kCompletingDiscShare : kDiscShare);
        QRectF disc(0, 0, diameter, diameter);
        disc.moveCenter(QRectF(area).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDisc);
        painter.drawEllipse(disc);
    }
    painter.setFont(fonts::font("Arial", cell.points, cell.covered));
    painter.setPen(cell.covered ? kOnDisc : kInk);
    painter.drawText(area, Qt::AlignCenter, cell.text);
}

QLabel *columnHeading(int column, QWidget *parent)
{
    auto *letter = new QLabel(QLatin1String(board::kColumns[column].letter), parent);
    letter->setFont(fonts::font("Arial", kLetterPoints, true));
    letter->setAlignment(Qt::AlignCenter);
    return letter;
}

} // namespace card_look
