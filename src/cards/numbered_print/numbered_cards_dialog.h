#pragma once

#include "cards/numbered_print/numbered_print.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Numbered Cards…": how many pages, whether the centre is FREE, how many cards a page, and
// where they go: the default printer, or a PDF file on A4 or Letter. The pages typed are what
// is printed: anything but a whole number in range is refused where it is typed, with the
// range, and OK waits until it is right.
class NumberedCardsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NumberedCardsDialog(QWidget *parent = nullptr);

    // What was chosen; pages only when the count typed is in range.
    numbered_print::Order order() const;
    int pages() const { return order().pages; }
    bool freeCentre() const { return order().freeCentre; }

    QLineEdit *pagesField() const { return pages_; }
    QLabel *countLabel() const { return count_; }
    QCheckBox *freeCentreBox() const { return freeCentre_; }
    QComboBox *layoutBox() const { return layout_; }
    QComboBox *whereBox() const { return where_; }
    QComboBox *paperBox() const { return paper_; }
    QPushButton *okButton() const { return ok_; }

    void accept() override;

private:
    std::optional<int> typedPages() const;
    numbered_print::CardLayout cardLayout() const;
    bool toPdf() const;
    void update();

    QLineEdit *pages_;
    QLabel *count_;
    QCheckBox *freeCentre_;
    QComboBox *layout_;
    QComboBox *where_;
    QComboBox *paper_;
    QPushButton *ok_;
    QString pdfFile_;
};
