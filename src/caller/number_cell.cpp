/*
 * A label that sets its own background colour and reports every mouse press with the index it was
 * built with.
 */
#include "caller/number_cell.h"

#include "design/own_colours.h"

#include <QMouseEvent>

NumberCell::NumberCell(qint16 index, QWidget *parent) : QLabel(parent), index_(index) {}

void NumberCell::setBackground(const QColor &colour) { own_colours::setWindowBackground(*this, colour); }

void NumberCell::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed(index_);
}
