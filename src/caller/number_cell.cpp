#include "caller/number_cell.h"

#include <QMouseEvent>

NumberCell::NumberCell(qint16 index, QWidget *parent) : QLabel(parent), index_(index) {}

void NumberCell::setBackground(const QColor &colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    setAutoFillBackground(true);
}

void NumberCell::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed(index_);
}
