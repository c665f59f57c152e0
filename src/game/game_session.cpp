#include "game/game_session.h"

#include "caller/board.h"
#include "caller/board_controls.h"
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"

#include <algorithm>

GameSession::GameSession(BoardControls &board, std::function<void()> pressGetNumber, Seams seams, QObject *parent)
    : QObject(parent), board_(board), pressGetNumber_(std::move(pressGetNumber)), seams_(std::move(seams))
{
    // Said first, so that a call due while it is being said waits for it.
    connect(&board_, &BoardControls::called, this, [this](qint16 n) {
        if (speech::Speaker *speaker = activeSpeaker())
            speaker->say(speech::callPhrase(n));
        // A call made by hand or by a press starts the count again, so the pace stays even.
        if (caller_)
            caller_->callMade();
    });
    connect(&board_, &BoardControls::withdrawn, this, [this](qint16 n) {
        if (speech::Speaker *speaker = activeSpeaker())
            speaker->say(speech::withdrawalPhrase(n));
    });
    connect(&board_, &BoardControls::changed, this, &GameSession::publish);
    // A new game: the caller starts calling again when the room is ready.
    connect(&board_, &BoardControls::cleared, this, [this] { setAutoCalling(false); });
    published_ = state();
}

GameSession::~GameSession() = default;

GameState GameSession::state() const
{
    GameState state;
    state.calls = board_.calls();
    state.pattern = pattern_;
    state.patternExample = pattern_.example();
    state.freeCentre = freeCentre_;
    state.roomAddress = roomAddress_;
    GameState::AutoCalling &calling = state.autoCalling;
    if (caller_) {
        calling.running = caller_->isRunning();
        calling.paused = caller_->isPaused();
        calling.holds = caller_->holds();
        calling.interval = caller_->interval();
        calling.secondsLeft = calling.running ? caller_->secondsLeft() : 0;
        calling.waitingForSpeech = caller_->isWaitingForSpeech();
    } else {
        calling.holds = holds_;
        calling.interval = interval_;
    }
    state.speech.on = speechOn_;
    state.speech.available = unavailableReason_.isEmpty();
    state.speech.unavailableReason = unavailableReason_;
    state.speech.rate = rate_;
    return state;
}

void GameSession::publish()
{
    GameState now = state();
    if (now == published_)
        return;
    published_ = std::move(now);
    emit stateChanged();
}

qint16 GameSession::withdrawLastCall() { return board_.withdrawLastCall(); }

void GameSession::choosePattern(const patterns::Pattern &pattern)
{
    pattern_ = pattern;
    publish();
}

void GameSession::setRoomAddress(const QString &address)
{
    roomAddress_ = address;
    publish();
}

void GameSession::setFreeCentre(bool freeCentre)
{
    freeCentre_ = freeCentre;
    publish();
}

autocall::AutoCaller &GameSession::builtCaller()
{
    if (!caller_) {
        caller_ = std::make_unique<autocall::AutoCaller>(seams_.clock);
        caller_->setInterval(interval_);
        for (const Hold reason : {Hold::CardCheck, Hold::Print, Hold::WithdrawalQuestion}) {
            if (holds_.testFlag(reason))
                caller_->hold(reason);
        }
        holds_ = {};
        caller_->setSpeaker(activeSpeaker());
        connect(caller_.get(), &autocall::AutoCaller::callDue, this, &GameSession::callDue);
        connect(caller_.get(), &autocall::AutoCaller::secondsLeftChanged, this, &GameSession::publish);
        connect(caller_.get(), &autocall::AutoCaller::stateChanged, this, &GameSession::publish);
    }
    return *caller_;
}

void GameSession::setAutoCalling(bool on)
{
    if (on)
        builtCaller().start();
    else if (caller_)
        caller_->stop();
    publish();
}

void GameSession::setInterval(int seconds)
{
    if (caller_)
        caller_->setInterval(seconds);
    else
        interval_ = std::clamp(seconds, autocall::AutoCaller::kMinInterval, autocall::AutoCaller::kMaxInterval);
    publish();
}

void GameSession::setPaused(bool paused)
{
    if (!caller_ || !caller_->isRunning())
        return;
    if (paused)
        caller_->pause();
    else
        caller_->resume();
    publish();
}

void GameSession::hold(Hold reason)
{
    if (caller_)
        caller_->hold(reason);
    else
        holds_ |= reason;
    publish();
}

void GameSession::release(Hold reason)
{
    if (caller_)
        caller_->release(reason);
    else
        holds_ &= ~GameState::Holds(reason);
    publish();
}

void GameSession::callDue()
{
    // With every number out, the press shows "No Numbers Left" as the caller's own would; then
    // calling stops.
    const bool full = board_.callCount() == board::kNumbers;
    pressGetNumber_();
    if (full)
        setAutoCalling(false);
}

speech::Speaker *GameSession::activeSpeaker() const { return speechOn_ ? speaker_.get() : nullptr; }

void GameSession::setSpeech(bool on)
{
    if (!unavailableReason_.isEmpty())
        return;
    if (on && !speaker_) {
        speaker_ = seams_.speakers ? seams_.speakers() : std::make_unique<speech::EspeakSpeaker>();
        const QString reason = speaker_->unavailableReason();
        if (!reason.isEmpty()) {
            speaker_.reset();
            unavailableReason_ = reason;
            publish();
            return;
        }
        speaker_->setRate(rate_);
    }
    if (!on && speaker_)
        speaker_->stop();
    speechOn_ = on;
    if (caller_)
        caller_->setSpeaker(activeSpeaker());
    publish();
}

void GameSession::setRate(speech::Rate rate)
{
    rate_ = rate;
    if (speaker_)
        speaker_->setRate(rate);
    publish();
}

GameSession::Holding::Holding(GameSession &session, Hold reason) : session_(session), reason_(reason)
{
    session_.hold(reason_);
}

GameSession::Holding::~Holding() { session_.release(reason_); }
