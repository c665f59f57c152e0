#pragma once

#include <QObject>

class GameSession;
class QAction;
class QMenu;
class QWidget;
struct GameState;
namespace speech {
class Speaker;
}

// The menu items of speech: "Speak Calls" and its voice rate, mapped to the session's commands,
// their ticks set from its state. When the speaker cannot speak, the caller is told at once in a
// short message, and the item and the voice rate are disabled, the reason in the item's tooltip.
class SpeechItems final : public QObject {
    Q_OBJECT
public:
    // The message that speech cannot work goes over `messageParent`.
    SpeechItems(QMenu *menu, QWidget *messageParent, GameSession &session);

    QAction *speakItem() const { return speak_; }
    QAction *slowItem() const { return slow_; }
    QAction *normalItem() const { return normal_; }
    QMenu *rateMenu() const { return rate_; }
    // The speaker while speech is on, else null.
    speech::Speaker *activeSpeaker() const;

signals:
    // Speech went on or off.
    void switched(speech::Speaker *active);

private:
    void show(const GameState &state);

    GameSession &session_;
    QAction *speak_;
    QAction *slow_;
    QAction *normal_;
    QMenu *rate_;
    QWidget *messageParent_;
    bool shownOn_ = false;
    bool toldUnavailable_ = false;
};
