#pragma once

#include "patterns/pattern.h"

#include <QDialog>

#include <array>

class PatternToggle;
class QPushButton;

// "Custom…": the caller presses the cells a card must cover. OK needs at least one cell.
class CustomPatternDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CustomPatternDialog(patterns::CellMask cells = 0, QWidget *parent = nullptr);

    patterns::CellMask cells() const;
    // The pattern of the chosen cells; only when cells() is not 0.
    patterns::Pattern pattern() const { return patterns::Pattern::custom(cells()); }

    PatternToggle *toggle(int column, int row) const { return toggles_[column][row]; }
    QPushButton *okButton() const { return okButton_; }

private:
    void moveFocus(int column, int row, int columnStep, int rowStep);

    std::array<std::array<PatternToggle *, patterns::kSide>, patterns::kSide> toggles_{};
    QPushButton *okButton_ = nullptr;
};
