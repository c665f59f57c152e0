#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class NumberCell;
class PictureBox;
class Printer;
class RandomSource;

// The caller's window. The game's state lives in its controls: a board cell's
// background colour is its record, the call log's entry count is the number of calls.
class frmBingo final : public QMainWindow {
    Q_OBJECT
public:
    frmBingo();
    ~frmBingo() override;

    // Draws come from here; null puts the clock-seeded source back. Not owned.
    void setRandomSource(RandomSource *source);

    // The controls, by their design names.
    NumberCell *lblNumber(int index) const;
    QLabel *lbl(int index) const;
    QLabel *Label1(int index) const;
    PictureBox *ImageNumbersPicked(int index) const;
    QPushButton *cmdClearBoard() const { return cmdClearBoard_; }
    QPushButton *cmdGenerateNumber() const { return cmdGenerateNumber_; }
    QListWidget *lstOrderNumber() const { return lstOrderNumber_; }
    QFrame *Frame1() const { return Frame1_; }
    QWidget *clientArea() const { return client_; }
    QAction *mnuClose() const { return mnuClose_; }
    QMenu *mnuPrintCards() const { return mnuPrintCards_; }
    QAction *mnuWithFreeSpace() const { return mnuWithFreeSpace_; }
    QAction *mnuNoFreeSpace() const { return mnuNoFreeSpace_; }

    // The hidden call labels hold the last call as text.
    const QString &lblNumberPicked() const { return lblNumberPicked_; }
    const QString &lblLetterPicked() const { return lblLetterPicked_; }
    quint8 FreeSpace() const { return FreeSpace_; }

    // Card printing. The factory gives each print its printer; a null printer means there is
    // no default printer. Without a factory, prints go to the system's default CUPS printer.
    using PrinterFactory = std::function<std::unique_ptr<Printer>()>;
    void setPrinterFactory(PrinterFactory factory);
    void PrintCards();
    // Picks CardNumber from RangeLow..RangeHigh, with the board as its memory.
    void PickCardNumber();
    qint16 RangeLow() const { return RangeLow_; }
    qint16 RangeHigh() const { return RangeHigh_; }
    qint16 CardNumber() const { return CardNumber_; }
    void setRangeLow(qint16 low) { RangeLow_ = low; }
    void setRangeHigh(qint16 high) { RangeHigh_ = high; }

    // The game's state, read the one way the program itself reads it.
    QColor cellColour(int index) const;
    int callCount() const;
    QStringList callLog() const;

public slots:
    void cmdGenerateNumber_Click();
    void cmdClearBoard_Click();
    void lblNumber_MouseDown(qint16 index);
    void mnuClose_Click();
    void mnuWithFreeSpace_Click();
    void mnuNoFreeSpace_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void Form_Load();
    void Form_Unload();

    RandomSource &random();
    void setCellColour(int index, const QColor &colour);
    // Steps shared by Get Number and the hand call.
    void showNumberPicked(qint16 n);
    void markCalled(qint16 n);

    QWidget *client_ = nullptr;
    QPushButton *cmdClearBoard_ = nullptr;
    QPushButton *cmdGenerateNumber_ = nullptr;
    std::array<PictureBox *, 2> ImageNumbersPicked_{};
    std::array<QLabel *, 3> Label1_{};
    std::array<NumberCell *, 77> lblNumber_{};
    QListWidget *lstOrderNumber_ = nullptr;
    QFrame *Frame1_ = nullptr;
    std::array<QLabel *, 5> lbl_{};
    QAction *mnuClose_ = nullptr;
    QMenu *mnuPrintCards_ = nullptr;
    QAction *mnuWithFreeSpace_ = nullptr;
    QAction *mnuNoFreeSpace_ = nullptr;

    QString lblNumberPicked_;
    QString lblLetterPicked_;
    quint8 FreeSpace_ = 0;
    qint16 RangeLow_ = 0;
    qint16 RangeHigh_ = 0;
    qint16 CardNumber_ = 0;
    PrinterFactory printerFactory_;
    bool placed_ = false;

    std::unique_ptr<RandomSource> clockRandom_;
    RandomSource *random_ = nullptr;
};
