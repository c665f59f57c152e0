#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>

#include <functional>

namespace speech {
class Speaker;
}

namespace autocall {

class Clock;

// Calls at a steady pace: emits callDue() once every interval while running, unless paused by
// the caller or held by something on screen. The interval counts from one call to the next,
// so the pace stays even; time spent paused or held does not count. With speech on, a call
// that falls due while the one before is still being spoken waits until it has been said.
class AutoCaller : public QObject {
    Q_OBJECT
public:
    // What holds the calling by itself; the reasons overlap, and calling goes on once all are gone.
    enum class Hold {
        CardCheck = 0x1,
        Print = 0x2,
        WithdrawalQuestion = 0x4,
    };
    Q_DECLARE_FLAGS(Holds, Hold)

    static constexpr int kMinInterval = 5; // seconds
    static constexpr int kMaxInterval = 60;
    static constexpr int kDefaultInterval = 15;

    // Runs on the clock given, or on the machine's own when there is none.
    explicit AutoCaller(Clock *clock = nullptr, QObject *parent = nullptr);

    int interval() const;
    // Clamped to kMinInterval..kMaxInterval. While running, the next call comes the new
    // interval after the last one, at once if that time has already passed.
    void setInterval(int seconds);

    bool isRunning() const;
    // The first call comes one interval after start(), with the countdown on show meanwhile.
    void start();
    // Also ends a pause; holds stay, as they tell what is on screen.
    void stop();

    bool isPaused() const;
    void pause();
    void resume();

    Holds holds() const;
    void hold(Hold reason);
    void release(Hold reason);

    // The speaker whose phrase a due call waits for; null while speech is off.
    void setSpeaker(speech::Speaker *speaker);
    bool isWaitingForSpeech() const;

    // Running, neither paused nor held: the countdown is moving.
    bool isCounting() const;

    // Whole seconds until the next call, rounded up (15, 14, ... 1); 0 while a due call waits for
    // speech or when not running.
    int secondsLeft() const;

    // A call made some other way (by hand, or Get Number pressed): the countdown starts again.
    void callMade();

signals:
    void callDue();
    void secondsLeftChanged(int seconds);
    // Running, paused, holds or waiting for speech changed.
    void stateChanged();

private:
    struct State {
        bool running = false;
        bool paused = false;
        Holds holds;
        bool waitingForSpeech = false;
        bool operator==(const State &) const = default;
    };

    qint64 counted() const;
    qint64 remaining() const;
    void restartCount();
    void change(const std::function<void()> &edit);
    void advance();
    void call();
    void publish(bool waitingForSpeech);

    Clock *clock_;
    QPointer<speech::Speaker> speaker_;
    int interval_ = kDefaultInterval;
    bool running_ = false;
    bool paused_ = false;
    bool waitingForSpeech_ = false;
    Holds holds_;
    // Milliseconds counted towards the next call before the current stretch of counting began.
    qint64 countedBefore_ = 0;
    // When the current stretch began; meaningful while counting.
    qint64 stretchStart_ = 0;
    int shownSeconds_ = 0;
    State shownState_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AutoCaller::Holds)

} // namespace autocall
