/*
 * Asks how many pages of numbered cards to make and whether their centre is FREE. A label under
 * the field shows the card count and follows the page count as it changes. pages() and
 * freeCentre() read the widgets directly, so they give the values as the caller left them.
 */
#include "checking/numbered_cards_dialog.h"

#include "numbered/numbered_job.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The count is pages × kCardsPerPage: with four a page, 3 pages read "12 cards".
QString cardCountText(int pages) { return QStringLiteral("%1 cards").arg(pages * numbered::kCardsPerPage); }

} // namespace

NumberedCardsDialog::NumberedCardsDialog(QWidget *parent)
    : QDialog(parent), pages_(new QSpinBox(this)), freeCentre_(new QCheckBox(QStringLiteral("&FREE centre"), this)),
      cardCount_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Numbered Cards"));
    // The range is set before the value, so the default is not clamped to the spin box's own
    // default range.
    pages_->setRange(numbered::kMinPages, numbered::kMaxPages);
    pages_->setValue(numbered::kDefaultPages);
    pages_->setAccessibleName(QStringLiteral("Pages"));
    freeCentre_->setChecked(true);
    // The label is filled once here because the lambda below fires only on later changes.
    cardCount_->setText(cardCountText(pages_->value()));
    connect(pages_, &QSpinBox::valueChanged, this, [this](int pages) { cardCount_->setText(cardCountText(pages)); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Pages:"), pages_);
    // The empty labels place the count and the check box under the field, without captions.
    form->addRow(QString(), cardCount_);
    form->addRow(QString(), freeCentre_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Four cards a page, each with its own code."), this));
    layout->addLayout(form);
    layout->addWidget(buttons);
    pages_->setFocus();
    // The default is selected, so typing a number replaces it.
    pages_->selectAll();
}

int NumberedCardsDialog::pages() const { return pages_->value(); }

bool NumberedCardsDialog::freeCentre() const { return freeCentre_->isChecked(); }
