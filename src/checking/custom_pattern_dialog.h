#pragma once

#include "patterns/pattern.h"

#include <QDialog>

#include <array>

class PatternToggle;
class QLabel;
class QPushButton;

// "Custom…": the caller presses the cells a card must cover. OK needs cells that make a pattern; while
// they do not, the dialog says why.
class CustomPatternDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CustomPatternDialog(patterns::CellMask cells = 0, QWidget *parent = nullptr);

    patterns::CellMask cells() const;
    // The pattern of the chosen cells; only while OK is enabled.
    patterns::Pattern pattern() const { return patterns::Pattern::custom(cells()); }

    PatternToggle *toggle(int column, int row) const { return toggles_[column][row]; }
    QPushButton *okButton() const { return okButton_; }
    // Why the cells pressed are no pattern; empty while they are one.
    QLabel *refusalLabel() const { return refusal_; }

private:
    void judgeCells();
    void moveFocus(int column, int row, int columnStep, int rowStep);

    std::array<std::array<PatternToggle *, patterns::kSide>, patterns::kSide> toggles_{};
    QPushButton *okButton_ = nullptr;
    QLabel *refusal_ = nullptr;
};
