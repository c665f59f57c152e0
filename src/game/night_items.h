#pragma once

#include "cards/print_run.h"
#include "night/programme_dialog.h"

#include <QObject>

struct GameState;
class CheckCardDialog;
namespace room {
struct RoomState;
}
class GameSession;
class QAction;
class QMainWindow;
class QMenu;

// The Game menu's night of games: "Programme…", "Next Game", "Hide Claimed Card" and "Night's Report",
// each mapped to the session's commands, and the check dialog's claims and "Show to the Room". The
// night itself lives in the session; until a programme is chosen the board plays as it always has.
class NightItems final : public QObject {
    Q_OBJECT
public:
    // The dialogs' files and the report's printer; empty members mean the real ones. Tests fill them.
    struct Seams {
        ProgrammeDialog::FileChooser chooseFile;
        print_run::PrinterFactory printer; // null: the default CUPS printer
    };

    NightItems(QMainWindow &window, QMenu *menu, GameSession &session);

    void setSeams(Seams seams) { seams_ = std::move(seams); }

    QAction *programmeItem() const { return programmeItem_; }
    QAction *nextGameItem() const { return nextItem_; }
    QAction *hideClaimItem() const { return hideItem_; }
    QMenu *reportMenu() const { return reportMenu_; }

    // The night on the room's web page: the programme's game, and the claim shown to the room.
    static void addToRoomPage(room::RoomState &page, const GameState &state);
    // Lets a check dialog keep its claims and show them to the room.
    void attach(CheckCardDialog &dialog);

public slots:
    void editProgramme();
    // Asks "Start Game 4 of 8: Four Corners?"; Yes starts it.
    void nextGame();
    void printReport();
    void saveReport();

signals:
    // The caller asked for a claim to be shown: the room's display must be open.
    void showRequested();

private:
    void show();

    QMainWindow &window_;
    GameSession &session_;
    Seams seams_;
    QAction *programmeItem_;
    QAction *nextItem_;
    QAction *hideItem_;
    QMenu *reportMenu_;
};
