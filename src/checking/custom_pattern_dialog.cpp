/*
 * Builds the custom pattern editor: a grid of PatternToggle cells under the column headings,
 * started from the mask passed in. Every toggle change makes judgeCells read the grid back into a
 * mask and ask patterns::customRefusal why it is no pattern. That reason shows under the grid, and
 * OK is enabled only while it is empty. An arrow key on a toggle reaches moveFocus with that
 * toggle's own column and row.
 */
#include "checking/custom_pattern_dialog.h"

#include "checking/card_look.h"
#include "checking/pattern_toggle.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CustomPatternDialog::CustomPatternDialog(patterns::CellMask cells, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("CustomPatternDialog", "Custom Pattern"));
    auto *hint =
        new QLabel(QCoreApplication::translate("CustomPatternDialog",
                                               "Press the cells a card must cover. The FREE centre counts as covered."),
                   this);
    hint->setWordWrap(true);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    // Grid row 0 holds the headings, so each cell is placed one row lower (row + 1).
    for (int column = 0; column < patterns::kSide; ++column) {
        grid->addWidget(card_look::columnHeading(column, this), 0, column);
        for (int row = 0; row < patterns::kSide; ++row) {
            auto *toggle = new PatternToggle(column, row, this);
            // The cell's bit in the starting mask decides its state; any nonzero masked value
            // counts as checked.
            toggle->setChecked(cells & patterns::cellBit(column, row));
            // The connect comes after setChecked, so setting the start states judges nothing while
            // refusal_ is still null.
            connect(toggle, &PatternToggle::toggled, this, &CustomPatternDialog::judgeCells);
            connect(toggle, &PatternToggle::moveRequested, this,
                    [this, column, row](int dc, int dr) { moveFocus(column, row, dc, dr); });
            toggles_[column][row] = toggle;
            grid->addWidget(toggle, row + 1, column);
        }
    }
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("refusalLabel"));
    refusal_->setWordWrap(true);
    // Two lines kept free, so the dialog does not jump as the reason comes and goes.
    refusal_->setMinimumHeight(refusal_->fontMetrics().lineSpacing() * 2);
    refusal_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This first judgement makes the refusal text and OK's state match the starting mask before
    // any press.
    judgeCells();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(grid);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);
    toggles_[0][0]->setFocus();
}

patterns::CellMask CustomPatternDialog::cells() const
{
    // cells() rebuilds the mask from the toggles each time; no mask is kept alongside them.
    patterns::CellMask mask = 0;
    for (int column = 0; column < patterns::kSide; ++column)
        for (int row = 0; row < patterns::kSide; ++row)
            if (toggles_[column][row]->isChecked())
                mask |= patterns::cellBit(column, row);
    return mask;
}

void CustomPatternDialog::judgeCells()
{
    const QString refusal = patterns::customRefusal(cells());
    refusal_->setText(refusal);
    // OK is enabled only when the refusal is empty, so pattern() is read only for cells that make
    // a pattern.
    okButton_->setEnabled(refusal.isEmpty());
}

void CustomPatternDialog::moveFocus(int column, int row, int columnStep, int rowStep)
{
    const int c = column + columnStep;
    const int r = row + rowStep;
    // A step off the grid is ignored and focus stays where it is: Left from column 0 gives c = -1.
    if (c >= 0 && c < patterns::kSide && r >= 0 && r < patterns::kSide)
        toggles_[c][r]->setFocus(Qt::OtherFocusReason);
}
