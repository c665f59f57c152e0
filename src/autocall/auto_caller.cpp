/*
 * Counts down the interval between automatic calls on a Clock, emits callDue when it runs out, and
 * holds a due call back while the speaker is speaking. Counting runs only while the caller is
 * running, not paused and without holds. The time counted is a banked total plus the current
 * stretch since stretchStart_, so a pause or a hold freezes the count rather than resetting it.
 * Every change ends in advance, which cancels the pending wake, calls when due, otherwise sets the
 * next wake, and publishes the seconds and state, signalling only on change.
 */
#include "autocall/auto_caller.h"

#include "autocall/steady_clock.h"
#include "speech/speaker.h"

#include <algorithm>

namespace autocall {

namespace {

constexpr qint64 kMsPerSecond = 1000;

} // namespace

// With no clock given, a SteadyClock owned by this object is made.
AutoCaller::AutoCaller(Clock *clock, QObject *parent) : QObject(parent), clock_(clock ? clock : new SteadyClock(this))
{
    connect(clock_, &Clock::woke, this, &AutoCaller::advance);
}

int AutoCaller::interval() const { return interval_; }

void AutoCaller::setInterval(int seconds)
{
    // Since advance runs at once, cutting the interval below what is already counted makes the
    // call due immediately.
    interval_ = std::clamp(seconds, kMinInterval, kMaxInterval);
    advance();
}

bool AutoCaller::isRunning() const { return running_; }

void AutoCaller::start()
{
    if (running_)
        return;
    // Each start counts a full interval from now.
    running_ = true;
    restartCount();
    advance();
}

void AutoCaller::stop()
{
    if (!running_)
        return;
    running_ = false;
    // Stopping clears a pause too; holds are kept.
    paused_ = false;
    restartCount();
    advance();
}

bool AutoCaller::isPaused() const { return paused_; }

void AutoCaller::pause()
{
    // A pause only matters while running.
    if (running_ && !paused_)
        change([this] { paused_ = true; });
}

void AutoCaller::resume()
{
    if (paused_)
        change([this] { paused_ = false; });
}

AutoCaller::Holds AutoCaller::holds() const { return holds_; }

void AutoCaller::hold(Hold reason)
{
    if (!holds_.testFlag(reason))
        change([this, reason] { holds_.setFlag(reason); });
}

void AutoCaller::release(Hold reason)
{
    if (holds_.testFlag(reason))
        change([this, reason] { holds_.setFlag(reason, false); });
}

void AutoCaller::setSpeaker(speech::Speaker *speaker)
{
    // The old speaker's finished signal must no longer wake this object.
    if (speaker_)
        disconnect(speaker_, nullptr, this, nullptr);
    speaker_ = speaker;
    // A finished speech re-runs advance, so a call held back for speech goes out then.
    if (speaker_)
        connect(speaker_, &speech::Speaker::finished, this, &AutoCaller::advance);
    advance();
}

bool AutoCaller::isWaitingForSpeech() const { return waitingForSpeech_; }

bool AutoCaller::isCounting() const { return running_ && !paused_ && !holds_; }

int AutoCaller::secondsLeft() const { return shownSeconds_; }

void AutoCaller::callMade()
{
    if (!running_)
        return;
    restartCount();
    advance();
}

// With 3000 ms banked and counting since 1500 ms ago, this gives 4500.
qint64 AutoCaller::counted() const { return countedBefore_ + (isCounting() ? clock_->now() - stretchStart_ : 0); }

qint64 AutoCaller::remaining() const { return interval_ * kMsPerSecond - counted(); }

void AutoCaller::restartCount()
{
    countedBefore_ = 0;
    stretchStart_ = clock_->now();
}

void AutoCaller::change(const std::function<void()> &edit)
{
    // Read before edit, because edit may change isCounting and with it what counted returns.
    const qint64 countedSoFar = counted();
    const bool wasCounting = isCounting();
    edit();
    // Counting stops or starts here: bank what was counted, and start a new stretch.
    if (wasCounting != isCounting()) {
        countedBefore_ = countedSoFar;
        stretchStart_ = clock_->now();
    }
    advance();
}

void AutoCaller::advance()
{
    clock_->cancelWake();
    // When the call is due but speech is still running, there is no call and no wake; the
    // speaker's finished signal resumes it.
    const bool due = isCounting() && remaining() <= 0;
    const bool speaking = speaker_ && speaker_->isSpeaking();
    if (due && !speaking) {
        call();
        return;
    }
    if (isCounting() && !due) {
        // Wake when the whole seconds shown next change, or when the call falls due.
        clock_->wakeAt(clock_->now() + (remaining() - 1) % kMsPerSecond + 1);
    }
    publish(due && speaking);
}

void AutoCaller::call()
{
    // The count restarts before callDue, so its handlers see a fresh interval, and the advance
    // that follows reflects whatever they changed.
    restartCount();
    publish(false);
    emit callDue();
    // What callDue() did (stopped at the last number, opened a check...) decides what comes next.
    advance();
}

void AutoCaller::publish(bool waitingForSpeech)
{
    // Rounded up to whole seconds: 2300 ms shows 3, and an overdue count shows 0. Shows 0 when not
    // running or while waiting for speech.
    const int seconds = isRunning() && !waitingForSpeech
                            ? int((std::max<qint64>(0, remaining()) + kMsPerSecond - 1) / kMsPerSecond)
                            : 0;
    const State state{running_, paused_, holds_, waitingForSpeech};
    waitingForSpeech_ = waitingForSpeech;
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        emit secondsLeftChanged(seconds);
    }
    // Compared with the last published state, so stateChanged fires only on a real change.
    if (state != shownState_) {
        shownState_ = state;
        emit stateChanged();
    }
}

} // namespace autocall
