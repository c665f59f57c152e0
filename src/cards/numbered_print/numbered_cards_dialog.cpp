/*
 * Builds a form whose pages field, layout box and destination box each rerun update, which shows
 * the card count or the allowed range and enables OK and the paper box. typedPages is the one
 * check of the typed count, shared by update, order and accept, so the label, the button and the
 * order agree. accept asks for a PDF file name only after the count passes, and keeps that name
 * for the next time.
 */
#include "cards/numbered_print/numbered_cards_dialog.h"

#include "cards/numbered_print/save_file_choice.h"
#include "numbered/numbered_job.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using numbered_print::CardLayout;

namespace {

// The items of the layout box, in this order.
constexpr CardLayout kLayouts[] = {CardLayout::Four, CardLayout::LargePrint, CardLayout::Two, CardLayout::Six};
// No count has more digits than this; a longer one is refused before it is read.
constexpr int kMostDigits = 4;

// Where the save dialog opens, with a name it suggests.
QString suggestedFile()
{
    // Falls back to the home folder when the system reports no documents folder or the reported
    // one does not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("bingo-cards.pdf"));
}

} // namespace

NumberedCardsDialog::NumberedCardsDialog(QWidget *parent)
    : QDialog(parent), pages_(new QLineEdit(this)), count_(new QLabel(this)),
      freeCentre_(new QCheckBox(tr("&FREE centre"), this)), layout_(new QComboBox(this)), where_(new QComboBox(this)),
      paper_(new QComboBox(this)), ok_(nullptr)
{
    setWindowTitle(tr("Numbered Cards"));
    pages_->setText(QString::number(numbered::kDefaultPages));
    pages_->setAccessibleName(tr("Pages"));
    pages_->setInputMethodHints(Qt::ImhDigitsOnly);
    count_->setAccessibleName(tr("Cards"));
    freeCentre_->setChecked(true);
    layout_->addItem(tr("4 a page"));
    layout_->addItem(tr("1 a page, large print"));
    layout_->addItem(tr("2 a page"));
    layout_->addItem(tr("6 a page"));
    where_->addItem(tr("Default printer"));
    where_->addItem(tr("Save as PDF…"));
    paper_->addItem(tr("A4"), int(QPageSize::A4));
    paper_->addItem(tr("Letter"), int(QPageSize::Letter));
    // The paper of the place the caller is in, until another is chosen.
    paper_->setCurrentIndex(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0);

    auto *form = new QFormLayout;
    form->addRow(tr("&Pages:"), pages_);
    form->addRow(QString(), count_);
    form->addRow(QString(), freeCentre_);
    form->addRow(tr("&Layout:"), layout_);
    form->addRow(tr("&Where:"), where_);
    form->addRow(tr("Pape&r:"), paper_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Each card with its own code."), this));
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Only the inputs that change the range or the destination rerun update.
    connect(pages_, &QLineEdit::textChanged, this, &NumberedCardsDialog::update);
    connect(layout_, &QComboBox::currentIndexChanged, this, &NumberedCardsDialog::update);
    connect(where_, &QComboBox::currentIndexChanged, this, &NumberedCardsDialog::update);
    update();
    pages_->setFocus();
    pages_->selectAll();
}

// currentIndex is -1 while the box is empty; clamping to 0 keeps the table lookup in bounds.
CardLayout NumberedCardsDialog::cardLayout() const { return kLayouts[std::max(0, layout_->currentIndex())]; }

bool NumberedCardsDialog::toPdf() const { return where_->currentIndex() == 1; }

std::optional<int> NumberedCardsDialog::typedPages() const
{
    const QString typed = pages_->text().trimmed();
    // Empty text, or text longer than four characters after trimming, is refused before
    // conversion, so 00012 fails while 0012 reads as 12.
    if (typed.isEmpty() || typed.size() > kMostDigits)
        return std::nullopt;
    // Only ASCII digits pass, so a sign or an inner space is refused.
    for (const QChar c : typed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int pages = typed.toInt();
    // The upper bound changes with the layout, so switching layouts can make a count that was
    // valid invalid.
    if (pages < numbered::kMinPages || pages > numbered_print::maxPages(cardLayout()))
        return std::nullopt;
    return pages;
}

void NumberedCardsDialog::update()
{
    const std::optional<int> pages = typedPages();
    if (pages) {
        // The plural follows pages times the cards a page of the chosen layout.
        count_->setText(tr("%n cards", nullptr, *pages * numbered_print::pageLayout(cardLayout()).cards));
    } else {
        count_->setText(tr("Type a number of pages from %1 to %2.")
                            .arg(numbered::kMinPages)
                            .arg(numbered_print::maxPages(cardLayout())));
    }
    ok_->setEnabled(pages.has_value());
    // Paper applies only to a PDF file, so the box is disabled for the default printer.
    paper_->setEnabled(toPdf());
}

numbered_print::Order NumberedCardsDialog::order() const
{
    numbered_print::Order order;
    order.pages = typedPages().value_or(0);
    order.freeCentre = freeCentre_->isChecked();
    order.cardLayout = cardLayout();
    order.paper = QPageSize::PageSizeId(paper_->currentData().toInt());
    // pdfFile stays empty for the printer, which is how an Order marks the default printer.
    if (toPdf())
        order.pdfFile = pdfFile_;
    return order;
}

void NumberedCardsDialog::accept()
{
    // Enter reaches here even while OK is disabled.
    if (!typedPages())
        return;
    if (toPdf()) {
        // Offers the file chosen last time in this dialog, or the documents-folder suggestion on
        // the first save.
        const QString file = save_file_choice::choose(this, pdfFile_.isEmpty() ? suggestedFile() : pdfFile_);
        // Cancelling the save dialog leaves this dialog open with its choices intact.
        if (file.isEmpty())
            return;
        pdfFile_ = file;
    }
    QDialog::accept();
}
