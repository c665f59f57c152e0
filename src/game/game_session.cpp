/*
 * Keeps the game in progress in step with the board and publishes it as one GameState value.
 * BoardControls signals for calls, withdrawals, changes and clears drive speech, the automatic
 * caller's pace and the night's record. Each command below changes one piece of state and then
 * calls publish(), which emits stateChanged() only when state() differs from the last value
 * published. The automatic caller and the speaker are built on first use; until the caller exists,
 * interval_ and holds_ keep its settings, and builtCaller() hands them over. Automatic calls go
 * through pressGetNumber_, so they take the same path as a press of Get Number.
 */
#include "game/game_session.h"

#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/calling.h"
#include "numbered/card_code.h"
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
    // Connected after the speech handler, so Qt runs it second for the same signal; the night
    // stamps each call with now(), which follows the seam clock when one is set.
    connect(&board_, &BoardControls::called, this, [this](qint16 n) { night_.called(n, now()); });
    connect(&board_, &BoardControls::withdrawn, this, [this](qint16 n) { night_.withdrawn(n, now()); });
    // Runs after the handler that stops calling, which has already published; this second publish
    // carries what the night drops on a clear.
    connect(&board_, &BoardControls::cleared, this, [this] {
        night_.cleared();
        publish();
    });
    night_.setPattern(pattern_);
    // Taken as the starting point, so the first publish() emits only if something has really
    // changed since construction.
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
        // Matches GameState's rule: secondsLeft reads 0 whenever calling is not running.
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
    GameState::Night &night = state.night;
    night.games = static_cast<int>(night_.programme().games.size());
    night.game = night_.currentGame();
    if (night.game) {
        const night::ProgrammeGame &game = night_.programme().games[*night.game];
        night.gameName = game.name;
        night.prize = game.prize;
    }
    night.next = night_.nextGame();
    night.claims = night_.claims().size();
    if (const std::optional<int> shown = night_.shownClaim()) {
        night.shownClaim = night_.claims()[*shown];
        const QList<int> winners = night_.winners(night.shownClaim->played);
        // A lone winner leaves sharedWinners empty; with two or more, each winning claim's card
        // code is listed.
        if (winners.size() > 1) {
            for (const int i : winners)
                night.sharedWinners << night_.claims()[i].card.code;
        }
    }
    return state;
}

void GameSession::publish()
{
    GameState now = state();
    // The whole struct is compared through its defaulted operator==, so a change in any member,
    // down to secondsLeft, emits once.
    if (now == published_)
        return;
    published_ = std::move(now);
    emit stateChanged();
}

qint16 GameSession::withdrawLastCall() { return board_.withdrawLastCall(); }

void GameSession::choosePattern(const patterns::Pattern &pattern)
{
    pattern_ = pattern;
    night_.setPattern(pattern);
    publish();
}

QDateTime GameSession::now() const { return seams_.now ? seams_.now() : QDateTime::currentDateTime(); }

void GameSession::setProgramme(night::Programme programme)
{
    night_.setProgramme(std::move(programme));
    publish();
}

bool GameSession::startNextGame()
{
    // A false return leaves the board, pattern and state untouched, and nothing is published.
    if (!night_.startNextGame())
        return false;
    // Exactly as the button: the window's own handler clears the board.
    if (seams_.pressClearBoard)
        seams_.pressClearBoard();
    else
        calling::ClearBoard(board_);
    // Read without a check: a successful startNextGame() is relied on to leave a current game.
    pattern_ = night_.programme().games[*night_.currentGame()].pattern;
    night_.setPattern(pattern_);
    publish();
    return true;
}

int GameSession::claim(const numbered::NumberedCard &card)
{
    const int index = night_.claim(card, now());
    publish();
    return index;
}

void GameSession::showClaim(int index)
{
    night_.showClaim(index);
    publish();
}

void GameSession::closeShownClaim()
{
    night_.closeShownClaim();
    publish();
}

void GameSession::cardsPrinted(const QList<numbered::NumberedCard> &cards)
{
    // Per card set, one more than the highest place seen; e.g. valid codes in set 3 at places 0, 4
    // and 2 give places[3] = 5. Codes that do not read as Valid are skipped.
    QMap<int, int> places;
    for (const numbered::NumberedCard &card : cards) {
        const card_code::Reading reading = card_code::read(card.code);
        if (reading.status == card_code::Status::Valid)
            places[reading.set] = std::max(places.value(reading.set), reading.place + 1);
    }
    for (auto it = places.constBegin(); it != places.constEnd(); ++it)
        night_.cardsPrinted(it.key(), it.value());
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
    // Built once; the interval and each of the three hold reasons kept so far are handed over, and
    // holds_ is then emptied so the caller alone holds them.
    if (!caller_) {
        caller_ = std::make_unique<autocall::AutoCaller>(seams_.clock);
        caller_->setInterval(interval_);
        for (const Hold reason : {Hold::CardCheck, Hold::Print, Hold::WithdrawalQuestion}) {
            if (holds_.testFlag(reason))
                caller_->hold(reason);
        }
        holds_ = {};
        // The caller gets null while speech is off, as activeSpeaker() returns.
        caller_->setSpeaker(activeSpeaker());
        connect(caller_.get(), &autocall::AutoCaller::callDue, this, &GameSession::callDue);
        connect(caller_.get(), &autocall::AutoCaller::secondsLeftChanged, this, &GameSession::publish);
        connect(caller_.get(), &autocall::AutoCaller::stateChanged, this, &GameSession::publish);
    }
    return *caller_;
}

void GameSession::setAutoCalling(bool on)
{
    // Switching off with no caller built has nothing to stop, but still publishes.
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
    // Ignored, with no publish, when calling was never built or is not running.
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
    // Once a speaker has reported it cannot speak, every later call returns at once.
    if (!unavailableReason_.isEmpty())
        return;
    if (on && !speaker_) {
        // The seam's factory when set, otherwise the eSpeak speaker.
        speaker_ = seams_.speakers ? seams_.speakers() : std::make_unique<speech::EspeakSpeaker>();
        const QString reason = speaker_->unavailableReason();
        if (!reason.isEmpty()) {
            // The failed speaker is dropped and speechOn_ is left unchanged; the reason is kept
            // for good.
            speaker_.reset();
            unavailableReason_ = reason;
            publish();
            return;
        }
        // A new speaker takes the rate chosen while none existed.
        speaker_->setRate(rate_);
    }
    // Switching off stops what is being said but keeps the speaker for the next switch on.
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
    // The rate is kept even without a speaker, for when one is made.
    if (speaker_)
        speaker_->setRate(rate);
    publish();
}

// Holds on construction and releases in the destructor, so a hold ends however the holding scope
// is left.
GameSession::Holding::Holding(GameSession &session, Hold reason) : session_(session), reason_(reason)
{
    session_.hold(reason_);
}

GameSession::Holding::~Holding() { session_.release(reason_); }
