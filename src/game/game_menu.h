#pragma once

#include <QObject>

class AudienceItems;
class AutoCallItems;
class GameSession;
class NightItems;
class SpeechItems;
class PatternChoice;
class RoomDisplay;
class QAction;
class QMainWindow;
class QMenu;

// The "Game" menu after "Exit" and "Print Bingo Cards": the audience display, withdrawing the last
// call, the winning pattern, checking a claimed card, speaking the calls and calling automatically.
// Its items are the session's commands, their states read from the session; nothing behind them
// is built before the caller first asks for it, and none of it changes what the window's own
// controls do.
class GameMenu final : public QObject {
    Q_OBJECT
public:
    GameMenu(QMainWindow &window, GameSession &session);
    ~GameMenu() override;

    QMenu *menu() const { return menu_; }
    QAction *audienceDisplayItem() const { return audienceItem_; }
    QMenu *audienceScreens() const { return screensMenu_; }
    QAction *roomDisplayItem() const { return roomItem_; }
    // Null until the room display is first switched on.
    RoomDisplay *roomDisplay() const { return room_; }
    QAction *withdrawItem() const { return withdrawItem_; }
    QAction *checkCardItem() const { return checkItem_; }
    QMenu *patternMenu() const { return patternMenu_; }
    AudienceItems &audience() const { return *audience_; }
    PatternChoice &patternChoice() const { return *pattern_; }
    SpeechItems &speech() const { return *speech_; }
    AutoCallItems &autoCalling() const { return *autoCall_; }
    NightItems &night() const { return *night_; }

public slots:
    // Asks "Withdraw B-12?"; Yes takes the last call back.
    void withdrawLastCall();
    // "Check a Card": the claimed card against the calls so far and the pattern.
    void checkACard();

private:
    void buildItems();
    void show();
    void switchRoomDisplay(bool on);

    QMainWindow &window_;
    GameSession &session_;
    QMenu *menu_;
    QAction *audienceItem_ = nullptr;
    QMenu *screensMenu_ = nullptr;
    QAction *roomItem_ = nullptr;
    RoomDisplay *room_ = nullptr;
    QAction *withdrawItem_ = nullptr;
    QMenu *patternMenu_ = nullptr;
    QAction *checkItem_ = nullptr;
    PatternChoice *pattern_ = nullptr;
    AudienceItems *audience_ = nullptr;
    SpeechItems *speech_ = nullptr;
    AutoCallItems *autoCall_ = nullptr;
    NightItems *night_ = nullptr;
};
