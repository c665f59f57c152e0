#pragma once

#include <QWidget>

// One cell of a card in the check dialog: its number (or FREE), a filled disc when the calls
// cover it, a thick frame when it belongs to the pattern's way being shown, gold paper when its
// number is the call that completed the card.
class CardCell final : public QWidget {
    Q_OBJECT
public:
    explicit CardCell(int column, QWidget *parent = nullptr);

    // `number` 0 is a FREE centre.
    void setState(qint16 number, bool covered, bool inWay, bool completing = false);

    qint16 number() const { return number_; }
    bool isCovered() const { return covered_; }
    bool isInWay() const { return inWay_; }
    bool isCompleting() const { return completing_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text() const;

    int column_;
    qint16 number_ = 0;
    bool covered_ = false;
    bool inWay_ = false;
    bool completing_ = false;
};
