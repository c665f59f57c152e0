#pragma once

#include <QObject>

#include <functional>
#include <memory>

class BoardControls;
class QAction;
class QMenu;
namespace speech {
class Speaker;
}

// "Speak Calls" and its voice rate: every call and every withdrawal said aloud while it is on.
// The engine is loaded the first time the caller switches speech on; when it cannot speak, the
// item is switched off and disabled, with the reason in its tooltip.
class SpeechControl final : public QObject {
    Q_OBJECT
public:
    using SpeakerFactory = std::function<std::unique_ptr<speech::Speaker>()>;

    SpeechControl(QMenu *menu, BoardControls &board);
    ~SpeechControl() override;

    // Tests give a speaker of their own; without one, espeak-ng speaks.
    void setSpeakerFactory(SpeakerFactory factory) { factory_ = std::move(factory); }

    QAction *speakItem() const { return speak_; }
    QAction *slowItem() const { return slow_; }
    QAction *normalItem() const { return normal_; }
    // The speaker while speech is on, else null.
    speech::Speaker *activeSpeaker() const;

signals:
    // Speech went on or off.
    void switched(speech::Speaker *active);

private:
    void setOn(bool on);
    void applyRate();

    BoardControls &board_;
    QAction *speak_;
    QAction *slow_;
    QAction *normal_;
    SpeakerFactory factory_;
    std::unique_ptr<speech::Speaker> speaker_;
};
