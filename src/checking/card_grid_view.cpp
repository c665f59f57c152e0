/*
 * Lays out five column letters over a 5 x 5 grid of CardCell widgets with no gaps, and pushes a
 * card's numbers and masks into each cell.
 */
#include "checking/card_grid_view.h"

#include "checking/card_cell.h"
#include "checking/card_look.h"

#include <QCoreApplication>
#include <QGridLayout>

CardGridView::CardGridView(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int column = 0; column < patterns::kSide; ++column) {
        grid->addWidget(card_look::columnHeading(column, this), 0, column);
        for (int row = 0; row < patterns::kSide; ++row) {
            cells_[column][row] = new CardCell(column, this);
            // Row 0 of the layout holds the letters, so card row r sits in layout row r + 1.
            grid->addWidget(cells_[column][row], row + 1, column);
        }
    }
    setAccessibleName(QCoreApplication::translate("CardGridView", "Card"));
}

void CardGridView::showCard(const patterns::Grid &numbers, patterns::CellMask covered, patterns::CellMask way,
                            qint16 completing)
{
    for (int column = 0; column < patterns::kSide; ++column)
        for (int row = 0; row < patterns::kSide; ++row) {
            const patterns::CellMask bit = patterns::cellBit(column, row);
            const qint16 number = numbers[column][row];
            // A FREE centre, number 0, is never marked completing, even when completing is 0 for
            // none.
            cells_[column][row]->setState(number, covered & bit, way & bit, number != 0 && number == completing);
        }
}
