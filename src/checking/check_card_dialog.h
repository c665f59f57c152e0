#pragma once

#include "numbered/numbered_card.h"
#include "patterns/pattern.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class CardGridView;
class QLabel;
class QLineEdit;
class QPushButton;

// "Check a Card": the caller types a card's code and sees the card with the calls marked and the
// verdict. It works on copies of the calls and the pattern and changes nothing in the game.
class CheckCardDialog final : public QDialog {
    Q_OBJECT
public:
    // Told of every card checked; returns what the verdict must add about the card, such as that it
    // is not one of tonight's (empty for nothing).
    using CardChecked = std::function<QString(const numbered::NumberedCard &card)>;

    // `calls` in the order they were made.
    CheckCardDialog(QList<qint16> calls, patterns::Pattern pattern, QWidget *parent = nullptr);

    void setCardChecked(CardChecked cardChecked) { cardChecked_ = std::move(cardChecked); }

    // A card on show is judged again.
    void setCalls(QList<qint16> calls);
    void setPattern(patterns::Pattern pattern);

    // The card on show, if any.
    const std::optional<numbered::NumberedCard> &card() const { return card_; }

    QLineEdit *codeField() const { return codeField_; }
    QPushButton *checkButton() const { return checkButton_; }
    // What was checked, or why a code cannot be right.
    QLabel *messageLabel() const { return messageLabel_; }
    CardGridView *cardView() const { return cardView_; }
    QLabel *verdictLabel() const { return verdictLabel_; }
    QLabel *detailLabel() const { return detailLabel_; }
    // What the verdict adds about the card: "Not one of tonight's cards: ..."; empty for nothing.
    QLabel *noteLabel() const { return noteLabel_; }
    // "Show to the Room": enabled while a card is on show.
    QPushButton *showButton() const { return showButton_; }

signals:
    // The caller asked for the card on show to be shown to the room.
    void showToRoom(const numbered::NumberedCard &card);

public slots:
    // Reads the code field and shows its card, or says why the code cannot be right.
    void check();

private:
    void buildLayout();
    void showProblem(const QString &text);
    void showVerdict();

    QList<qint16> calls_;
    patterns::Pattern pattern_;
    std::optional<numbered::NumberedCard> card_;
    CardChecked cardChecked_;

    QLineEdit *codeField_;
    QPushButton *checkButton_;
    QLabel *messageLabel_;
    CardGridView *cardView_;
    QLabel *verdictLabel_;
    QLabel *detailLabel_;
    QLabel *noteLabel_;
    QPushButton *showButton_;
};
