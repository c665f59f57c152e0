#pragma once

#include "game/game_session.h"

#include <QMainWindow>

#include <array>
#include <memory>

class BoardControls;
class CardSheet;
class GameMenu;
class NumberCell;
class PictureBox;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class RandomSource;

// The caller's window. The game's state lives in its controls, reached through board().
class frmBingo final : public QMainWindow {
    Q_OBJECT
public:
    // The game's seams are the machine's own unless tests give fakes.
    explicit frmBingo(GameSession::Seams seams = {});
    ~frmBingo() override;

    // Draws come from here; null puts the clock-seeded source back. Not owned.
    void setRandomSource(RandomSource *source);

    BoardControls &board() const { return *board_; }
    // The sheet the two print commands print, with its picker's range and result.
    CardSheet &cards() const { return *cards_; }

    // The controls, by their design names.
    NumberCell *lblNumber(int index) const;          // board cells 0..74, legend samples 75 and 76
    QLabel *lbl(int index) const;                    // the letter headings B I N G O
    QLabel *Label1(int index) const;                 // 0 "Order Of Picked", 1 "Been Played", 2 "Un-Played"
    PictureBox *ImageNumbersPicked(int index) const; // 0 letter, 1 number of the last call
    QPushButton *cmdClearBoard() const { return cmdClearBoard_; }
    QPushButton *cmdGenerateNumber() const { return cmdGenerateNumber_; } // "Get Number"
    QListWidget *lstOrderNumber() const { return lstOrderNumber_; }       // the call log
    QFrame *Frame1() const { return Frame1_; }                            // the board's frame
    QWidget *clientArea() const { return client_; }
    QAction *mnuClose() const { return mnuClose_; } // "Exit"
    QMenu *mnuPrintCards() const { return mnuPrintCards_; }
    QAction *mnuWithFreeSpace() const { return mnuWithFreeSpace_; }
    QAction *mnuNoFreeSpace() const { return mnuNoFreeSpace_; }
    QAction *mnuNumberedCards() const { return mnuNumberedCards_; }
    // The game in progress, and the menu that shows and commands it.
    GameSession &session() const { return *session_; }
    GameMenu &game() const { return *game_; }

    // 1: printed cards get the FREE centre.
    quint8 FreeSpace() const { return FreeSpace_; }
    void PrintCards();
    void PickCardNumber();

public slots:
    void cmdGenerateNumber_Click();
    void cmdClearBoard_Click();
    void lblNumber_MouseDown(qint16 index);
    void mnuClose_Click();
    void mnuWithFreeSpace_Click();
    void mnuNoFreeSpace_Click();
    void mnuNumberedCards_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildButtons();
    void buildCallDisplayAndLegend();
    void buildCallLog();
    void buildBoard();
    void buildMenus();
    void Form_Load();
    void Form_Unload();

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
    QAction *mnuNumberedCards_ = nullptr;

    quint8 FreeSpace_ = 0;
    bool placed_ = false;

    std::unique_ptr<RandomSource> clockRandom_;
    RandomSource *random_ = nullptr;
    std::unique_ptr<BoardControls> board_;
    std::unique_ptr<CardSheet> cards_;
    std::unique_ptr<GameSession> session_;
    GameMenu *game_ = nullptr;
};
