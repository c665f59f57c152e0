#pragma once

#include "autocall/auto_caller.h"

#include <QObject>

#include <functional>
#include <memory>

class BoardControls;
class QAction;
class QMenu;
namespace speech {
class Speaker;
}

// "Call Automatically", its interval and "Pause": a Get Number press every interval, made by
// pressing the button in code, so each is exactly the caller's own press. The automatic caller
// is built the first time the caller switches it on.
class AutoCallControl final : public QObject {
    Q_OBJECT
public:
    using Hold = autocall::AutoCaller::Hold;

    // `pressGetNumber` presses "Get Number" in code and returns when its handler has run.
    AutoCallControl(QMenu *menu, BoardControls &board, std::function<void()> pressGetNumber);
    ~AutoCallControl() override;

    // Tests give a clock of their own; it must be set before calling is first switched on. Not owned.
    void setClock(autocall::Clock *clock) { clock_ = clock; }

    QAction *callItem() const { return call_; }
    QAction *pauseItem() const { return pause_; }
    QMenu *intervalMenu() const { return intervals_; }
    // Null until calling is first switched on.
    autocall::AutoCaller *caller() const { return caller_.get(); }

    // Something on screen holds the calling until released; overlapping holds are counted apart.
    void hold(Hold reason);
    void release(Hold reason);
    void setSpeaker(speech::Speaker *speaker);

    // What the room sees of it: seconds to the next call, and whether calling stands still.
    bool isRunning() const;
    int secondsLeft() const;
    bool standsStill() const;

signals:
    void changed();

private:
    autocall::AutoCaller &built();
    void setOn(bool on);
    void togglePause();
    void callDue();
    void showState();

    BoardControls &board_;
    std::function<void()> pressGetNumber_;
    QAction *call_;
    QMenu *intervals_;
    QAction *pause_;
    autocall::Clock *clock_ = nullptr;
    speech::Speaker *speaker_ = nullptr;
    autocall::AutoCaller::Holds holds_;
    std::unique_ptr<autocall::AutoCaller> caller_;
};
