#pragma once

#include <QObject>

class GameSession;
class QAction;
class QMenu;
struct GameState;
namespace speech {
class Speaker;
}

// The menu items of speech: "Speak Calls" and its voice rate, mapped to the session's commands,
// their ticks set from its state. When the speaker cannot speak, the item is switched off and
// disabled, with the reason in its tooltip.
class SpeechControl final : public QObject {
    Q_OBJECT
public:
    SpeechControl(QMenu *menu, GameSession &session);

    QAction *speakItem() const { return speak_; }
    QAction *slowItem() const { return slow_; }
    QAction *normalItem() const { return normal_; }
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
    bool shownOn_ = false;
};
