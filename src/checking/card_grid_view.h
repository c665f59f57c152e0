#pragma once

#include "patterns/pattern.h"
#include "patterns/verdict.h"

#include <QWidget>

#include <array>

class CardCell;

// A card as the check dialog shows it: B I N G O over a 5 x 5 grid of cells.
class CardGridView final : public QWidget {
    Q_OBJECT
public:
    explicit CardGridView(QWidget *parent = nullptr);

    // `completing` is the number whose call completed the card, 0 for none.
    void showCard(const patterns::Grid &numbers, patterns::CellMask covered, patterns::CellMask way,
                  qint16 completing = 0);

    CardCell *cell(int column, int row) const { return cells_[column][row]; }

private:
    std::array<std::array<CardCell *, patterns::kSide>, patterns::kSide> cells_{};
};
