#pragma once

#include "game/game_state.h"
#include "night/night.h"

#include <QObject>

#include <functional>
#include <memory>

class BoardControls;
namespace autocall {
class Clock;
}

// Where the game meets the machine. Empty members mean the real ones; tests fill them.
struct GameSeams {
    // Time for automatic calling. Not owned; it must outlive the session.
    autocall::Clock *clock = nullptr;
    // Makes the speaker the first time speech is switched on.
    std::function<std::unique_ptr<speech::Speaker>()> speakers;
    // The time on the night's claims and report.
    std::function<QDateTime()> now;
    // Presses "Clear Board" in code and returns when its handler has run, for the programme's next
    // game; without it the board is cleared by the same rule.
    std::function<void()> pressClearBoard;
};

// The game in progress: it follows the board through BoardControls and owns what the night adds
// to it, the pattern, automatic calling and speech. Views read state() and follow stateChanged();
// menus and dialogs change it only through the commands below. Nothing here is a widget, and
// the clock and the speech engine are made or loaded only when first needed.
class GameSession final : public QObject {
    Q_OBJECT
public:
    using Hold = GameState::Hold;
    using Seams = GameSeams;

    // `pressGetNumber` presses "Get Number" in code and returns when its handler has run: every
    // automatic call is exactly the caller's own press.
    GameSession(BoardControls &board, std::function<void()> pressGetNumber, Seams seams = {},
                QObject *parent = nullptr);
    ~GameSession() override;

    GameState state() const;

    // Takes the last call back; returns its number, 0 when nothing was called.
    qint16 withdrawLastCall();
    void choosePattern(const patterns::Pattern &pattern);
    // Set with every print: what the cards in the hall have at their centre.
    void setFreeCentre(bool freeCentre);

    // The first call comes one interval after switching on. Calling stops by itself at the press
    // after the 75th call, and when the board is cleared (Clear Board, or a print).
    void setAutoCalling(bool on);
    // Clamped to the automatic caller's range.
    void setInterval(int seconds);
    // Only while running; switching calling off also ends a pause.
    void setPaused(bool paused);
    // Something on screen holds calling until released; overlapping holds are counted apart.
    void hold(Hold reason);
    void release(Hold reason);

    // The first switch on makes the speaker; one that cannot speak leaves speech off and
    // unavailable for the rest of the run.
    void setSpeech(bool on);
    void setRate(speech::Rate rate);
    // The room display's address for the audience display's corner; empty for none.
    void setRoomAddress(const QString &address);

    // The night of games. The programme in use; the game in play stays while it has it.
    void setProgramme(night::Programme programme);
    // Starts the programme's next game: the board cleared as Clear Board clears it, the game's pattern
    // in play. False, and nothing changes, when the programme is finished or there is none.
    bool startNextGame();
    // Judges a claimed card against the calls and keeps the claim; returns its index.
    int claim(const numbered::NumberedCard &card);
    // Shows a kept claim to the room until it is closed, the next game starts or the board is cleared.
    void showClaim(int index);
    void closeShownClaim();
    // Numbered cards the printer accepted: tonight's cards.
    void cardsPrinted(const QList<numbered::NumberedCard> &cards);
    // Everything the night has kept, for its report.
    const night::Night &night() const { return night_; }
    // The time on claims and reports.
    QDateTime now() const;

    // Holds calling for as long as it lives.
    class Holding {
    public:
        Holding(GameSession &session, Hold reason);
        ~Holding();
        Holding(const Holding &) = delete;
        Holding &operator=(const Holding &) = delete;

    private:
        GameSession &session_;
        Hold reason_;
    };

    // Behind the state, for checks: null until calling is first switched on; null while speech is off.
    autocall::AutoCaller *autoCaller() const { return caller_.get(); }
    speech::Speaker *activeSpeaker() const;

signals:
    // After anything that changes state(), once.
    void stateChanged();

private:
    autocall::AutoCaller &builtCaller();
    void callDue();
    void publish();

    BoardControls &board_;
    std::function<void()> pressGetNumber_;
    Seams seams_;
    patterns::Pattern pattern_;
    bool freeCentre_ = true;
    // Kept here until the automatic caller is built, then by it alone.
    int interval_ = autocall::AutoCaller::kDefaultInterval;
    GameState::Holds holds_;
    std::unique_ptr<autocall::AutoCaller> caller_;
    bool speechOn_ = false;
    QString unavailableReason_;
    speech::Rate rate_ = speech::Rate::Normal;
    std::unique_ptr<speech::Speaker> speaker_;
    QString roomAddress_;
    night::Night night_;
    GameState published_;
};
