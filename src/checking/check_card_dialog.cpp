/*
 * A dialog where the caller types a printed card code. check reads the code and either shows a
 * problem in the message line or looks the card up and shows it with a verdict on the current
 * pattern and calls. card_ holds the card shown; setCalls and setPattern redraw the verdict for
 * it, and Show to the Room sends it through showToRoom. showProblem clears card_, so later calls
 * or patterns show nothing until another code is valid.
 */
#include "checking/check_card_dialog.h"

#include "checking/card_grid_view.h"
#include "checking/card_look.h"
#include "checking/verdict_text.h"
#include "design/fonts.h"
#include "design/own_colours.h"
#include "numbered/card_code.h"
#include "patterns/verdict.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal kVerdictPoints = 36;
constexpr qreal kDetailPoints = 14;
constexpr qreal kMessagePoints = 11;
constexpr int kMessageLines = 2;
constexpr int kCodeFieldChars = 24; // room for blanks a person may type
constexpr int kPaperMargin = 4;
// The sample code shown in the placeholder and in problem messages is made from these two numbers.
constexpr int kSampleSet = 4821;
constexpr int kSamplePlace = 17;
const QColor kBingoInk{0, 100, 0};
const QColor kNotBingoInk{150, 0, 0};

// Coloured text sits on paper of its own: on the desktop's face it would be dark on dark under a
// dark colour scheme.
void setInk(QLabel *label, const QColor &ink, bool bold = false)
{
    // Bold is set on a copy of the label's own font, which keeps its family and size.
    own_colours::setTextColour(*label, ink);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

QString sampleCode() { return card_code::format(kSampleSet, kSamplePlace); }

// The eight digits as a code is printed, for saying which code has no card.
QString asPrinted(QStringView typed)
{
    // Any character Qt counts as a digit is kept as its ASCII digit and everything else is
    // dropped. The first card_code::kSetDigits digits then go before the dash, and the rest after
    // it.
    QString digits;
    for (const QChar ch : typed)
        if (ch.isDigit())
            digits += QChar(u'0' + ch.digitValue());
    return digits.left(card_code::kSetDigits) + QLatin1Char('-') + digits.mid(card_code::kSetDigits);
}

QString problemText(const card_code::Reading &reading, QStringView typed)
{
    // Valid has no problem text, so it falls through to the empty string.
    switch (reading.status) {
    case card_code::Status::Empty:
        return QCoreApplication::translate("CheckCardDialog", "Type the code printed above the card, for example %1.")
            .arg(sampleCode());
    case card_code::Status::BadCharacter:
        return QCoreApplication::translate("CheckCardDialog",
                                           "%1 is not a digit: a card code has only digits, like %2. Type it again.")
            .arg(card_code::characterName(reading.badCharacter), sampleCode());
    case card_code::Status::WrongLength:
        return QCoreApplication::translate("CheckCardDialog",
                                           "A card code has %1 digits, like %2; this has %3. Type it again.")
            .arg(card_code::kDigits)
            .arg(sampleCode())
            .arg(reading.digitCount);
    case card_code::Status::CheckFails:
        return QCoreApplication::translate("CheckCardDialog",
                                           "No card has the code %1: a digit is wrong or two are swapped. "
                                           "Check the card and type it again.")
            .arg(asPrinted(typed));
    case card_code::Status::Valid:
        break;
    }
    return {};
}

} // namespace

CheckCardDialog::CheckCardDialog(QList<qint16> calls, patterns::Pattern pattern, QWidget *parent)
    : QDialog(parent), calls_(std::move(calls)), pattern_(std::move(pattern)), codeField_(new QLineEdit(this)),
      checkButton_(new QPushButton(QCoreApplication::translate("CheckCardDialog", "&Check"), this)),
      messageLabel_(new QLabel(this)), cardView_(new CardGridView(this)), verdictLabel_(new QLabel(this)),
      detailLabel_(new QLabel(this)), noteLabel_(new QLabel(this)),
      showButton_(new QPushButton(tr("Show to the &Room"), this))
{
    setWindowTitle(QCoreApplication::translate("CheckCardDialog", "Check a Card"));
    buildLayout();
    connect(checkButton_, &QPushButton::clicked, this, &CheckCardDialog::check);
    // The button is enabled only while a card shows, but card_ is checked again before it is sent.
    connect(showButton_, &QPushButton::clicked, this, [this] {
        if (card_)
            emit showToRoom(*card_);
    });
    // The button stays disabled until a valid code shows a card.
    showButton_->setEnabled(false);
    messageLabel_->setText(QCoreApplication::translate(
                               "CheckCardDialog", "Type the code printed above the card and press Enter. Pattern: %1.")
                               .arg(pattern_.name()));
    // The card stays hidden until a valid code is entered; the size policy set in buildLayout
    // keeps its space.
    cardView_->hide();
    noteLabel_->hide();
    codeField_->setFocus();
}

void CheckCardDialog::buildLayout()
{
    codeField_->setObjectName(QStringLiteral("codeField"));
    codeField_->setAccessibleName(QCoreApplication::translate("CheckCardDialog", "Card code"));
    codeField_->setPlaceholderText(sampleCode());
    codeField_->setMaxLength(kCodeFieldChars);
    codeField_->setFont(fonts::font("Arial", kDetailPoints));
    // Enter in the field checks; Close is the only other way out.
    checkButton_->setDefault(true);
    messageLabel_->setWordWrap(true);
    messageLabel_->setFont(fonts::font("Arial", kMessagePoints));
    // Reserves two lines of the message font, so a problem message that wraps to two lines does
    // not make the layout jump.
    messageLabel_->setMinimumHeight(messageLabel_->fontMetrics().lineSpacing() * kMessageLines);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message and the verdict sit on white paper of their own, like the note below.
    for (QLabel *label : {messageLabel_, verdictLabel_}) {
        own_colours::setWindowBackground(*label, card_look::kPaper);
        label->setMargin(kPaperMargin);
    }
    // The dialog keeps its size whether a card shows or not.
    QSizePolicy cardPolicy = cardView_->sizePolicy();
    cardPolicy.setRetainSizeWhenHidden(true);
    cardView_->setSizePolicy(cardPolicy);
    verdictLabel_->setObjectName(QStringLiteral("verdictLabel"));
    verdictLabel_->setFont(fonts::font("Arial", kVerdictPoints, true));
    verdictLabel_->setAlignment(Qt::AlignCenter);
    // Object names let these labels be found by name, for example with findChild.
    detailLabel_->setObjectName(QStringLiteral("detailLabel"));
    detailLabel_->setFont(fonts::font("Arial", kDetailPoints));
    detailLabel_->setAlignment(Qt::AlignCenter);
    detailLabel_->setWordWrap(true);

    auto *codeLabel = new QLabel(QCoreApplication::translate("CheckCardDialog", "Card &code:"), this);
    codeLabel->setBuddy(codeField_);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(codeLabel);
    codeRow->addWidget(codeField_, 1);
    codeRow->addWidget(checkButton_);
    noteLabel_->setObjectName(QStringLiteral("noteLabel"));
    noteLabel_->setFont(fonts::font("Arial", kDetailPoints));
    noteLabel_->setAlignment(Qt::AlignCenter);
    noteLabel_->setWordWrap(true);
    setInk(noteLabel_, kNotBingoInk, true);
    own_colours::setWindowBackground(*noteLabel_, card_look::kPaper);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(showButton_, QDialogButtonBox::ActionRole);
    showButton_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only Check may answer Enter.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addWidget(messageLabel_);
    layout->addWidget(cardView_, 0, Qt::AlignHCenter);
    layout->addWidget(verdictLabel_);
    layout->addWidget(detailLabel_);
    layout->addWidget(noteLabel_);
    // The stretch above the buttons keeps the content at the top when the dialog grows.
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(cardView_->sizeHint().width() * 2);
}

void CheckCardDialog::setCalls(QList<qint16> calls)
{
    // A new list of calls redraws the verdict of the card shown; with no card, the list is only
    // stored.
    calls_ = std::move(calls);
    showVerdict();
}

void CheckCardDialog::setPattern(patterns::Pattern pattern)
{
    pattern_ = std::move(pattern);
    showVerdict();
}

void CheckCardDialog::check()
{
    const QString typed = codeField_->text();
    const card_code::Reading reading = card_code::read(typed);
    if (reading.status != card_code::Status::Valid) {
        showProblem(problemText(reading, typed));
    } else {
        // The set and place read from the code choose the card.
        card_ = numbered::cardAt(reading.set, reading.place);
        showVerdict();
        // The note comes from the cardChecked_ callback when one is set; an empty note hides the
        // label.
        noteLabel_->setText(cardChecked_ ? cardChecked_(*card_) : QString());
        noteLabel_->setVisible(!noteLabel_->text().isEmpty());
    }
    // Typing the next code replaces this one; an arrow key keeps it for mending.
    codeField_->setFocus();
    codeField_->selectAll();
}

void CheckCardDialog::showProblem(const QString &text)
{
    // Clearing card_ disables Show to the Room and makes later setCalls or setPattern calls draw
    // nothing.
    card_.reset();
    cardView_->hide();
    verdictLabel_->clear();
    detailLabel_->clear();
    noteLabel_->clear();
    noteLabel_->hide();
    showButton_->setEnabled(false);
    // The problem shows in the message line in bold dark red.
    setInk(messageLabel_, kNotBingoInk, true);
    messageLabel_->setText(text);
}

void CheckCardDialog::showVerdict()
{
    // There is nothing to judge until a valid code has chosen a card.
    if (!card_)
        return;
    const patterns::Verdict verdict = patterns::judge(card_->numbers, pattern_, calls_);
    setInk(messageLabel_, own_colours::kText);
    const QString centre = card_->freeCentre ? QCoreApplication::translate("CheckCardDialog", "FREE centre")
                                             : QCoreApplication::translate("CheckCardDialog", "no FREE centre");
    messageLabel_->setText(QCoreApplication::translate("CheckCardDialog", "Card %1, %2. Pattern: %3. Calls so far: %4.")
                               .arg(card_->code, centre, pattern_.name())
                               .arg(calls_.size()));
    // completedAt indexes calls_; for example, completedAt 12 takes the 13th call. Without a
    // completed card, or with a negative index, 0 marks no cell.
    const qint16 completing = verdict.complete && verdict.completedAt >= 0 ? calls_[verdict.completedAt] : qint16{0};
    // The covered mask comes from all calls so far, not just those up to the completing call.
    cardView_->showCard(card_->numbers, patterns::covered(card_->numbers, calls_), verdict.way, completing);
    cardView_->show();
    showButton_->setEnabled(true);
    // Green marks a complete card, dark red any other.
    setInk(verdictLabel_, verdict.complete ? kBingoInk : kNotBingoInk, true);
    verdictLabel_->setText(verdict_text::headline(verdict));
    detailLabel_->setText(verdict_text::detail(verdict, calls_));
}
