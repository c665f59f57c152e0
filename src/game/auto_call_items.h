#pragma once

#include "game/game_session.h"

#include <QObject>

class QAction;
class QMenu;
struct GameState;

// The menu items of automatic calling: "Call Automatically", its interval and "Pause", mapped to
// the session's commands, their ticks and texts set from its state.
class AutoCallItems final : public QObject {
    Q_OBJECT
public:
    using Hold = GameSession::Hold;

    AutoCallItems(QMenu *menu, GameSession &session);

    QAction *callItem() const { return call_; }
    QAction *pauseItem() const { return pause_; }
    QMenu *intervalMenu() const { return intervals_; }

    // Read from the session, for checks.
    autocall::AutoCaller *caller() const { return session_.autoCaller(); }
    bool isRunning() const;
    int secondsLeft() const;
    bool standsStill() const;

private:
    void togglePause();
    void show(const GameState &state);

    GameSession &session_;
    QAction *call_;
    QMenu *intervals_;
    QAction *pause_;
};
