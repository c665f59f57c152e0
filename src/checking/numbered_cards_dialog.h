#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;

// "Numbered Cards…": how many pages of four numbered cards, and whether their centre is FREE.
class NumberedCardsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NumberedCardsDialog(QWidget *parent = nullptr);

    int pages() const;
    bool freeCentre() const;

    QSpinBox *pagesField() const { return pages_; }
    QCheckBox *freeCentreBox() const { return freeCentre_; }

private:
    QSpinBox *pages_;
    QCheckBox *freeCentre_;
    QLabel *cardCount_;
};
