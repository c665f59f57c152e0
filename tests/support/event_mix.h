#pragma once

#include "support/scripted_random.h"

#include <QMetaObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <random>

class QWidget;
class frmBingo;
struct GameFakes;

// Random events on the caller's window, drawn from a seed so that a failure replays, and the
// checks that must hold after every one of them. Draws of Get Number come from the same seed.
// The window is made on `fakes`: its automatic calling runs on their clock, which only ticks move,
// and its speech goes to their recording speaker, which finishes a phrase only when told to.
class EventMix {
public:
    enum Kind {
        GetNumber,
        PressCell,
        ClearBoard,
        Key,
        PressPopup,
        PrintToRecorder,
        PrintToFailing,
        PrintToNone,
        Withdraw,        // Ctrl+Z or the menu item, the question answered Yes or No
        AudienceDisplay, // opened or closed by F11, the menu item or Esc
        Tick,            // the clock moves on, up to 20 s
        Pause,           // P or the menu item
        AutoCall,        // "Call Automatically" switched, or another interval chosen
        Speech,          // "Speak Calls" switched
        FinishSpeaking,  // the phrase being said comes to its end
        Pattern,         // a pattern chosen; Custom… answered with a cell pressed, then OK or Cancel
        CheckCard,       // Ctrl+K or the menu item, a code typed and checked, then Close
        PrintNumbered,   // "Numbered Cards…", 1 to 3 pages, to a recording, a failing or no printer
        Programme,       // "Programme…": a file opened (a good or a bad one) and OK, or Cancel
        NextGame,        // Ctrl+N or the menu item, the question answered Yes or No
        ShowClaim,       // a card checked and shown to the room, or "Hide Claimed Card"
    };
    static constexpr int kKinds = ShowClaim + 1;
    // How often each kind of event comes up, relative to the others.
    using Weights = std::array<unsigned, kKinds>;

    EventMix(frmBingo &window, GameFakes &fakes, std::uint32_t seed, const Weights &weights);
    ~EventMix();
    EventMix(const EventMix &) = delete;
    EventMix &operator=(const EventMix &) = delete;

    // Runs one event and lets the window settle as the event loop would; returns what went
    // wrong (empty when all holds). lastEvent() then says what the event was.
    QString step();

    QString lastEvent() const { return lastEvent_; }
    // How many events of each kind ran; Get Number presses with 75 calls out count apart.
    const std::array<int, kKinds> &counts() const { return counts_; }
    int getNumbersWhenFull() const { return getNumbersWhenFull_; }
    // Withdrawals answered Yes; automatic calls made while the clock ticked; phrases said.
    int withdrawals() const { return withdrawals_; }
    int automaticCalls() const { return automaticCalls_; }
    int phrasesSaid() const;

    // Everything that must hold between events.
    QString broken() const;

private:
    Qt::MouseButton button();
    Qt::KeyboardModifiers modifiers();
    QPoint somewhereIn(const QWidget *widget);
    // A press and its release, as a user's hand makes them.
    static void press(QWidget *widget, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at);

    QString run(Kind kind);
    QString getNumber();
    QString pressCell();
    QString clearBoard();
    QString keys();
    QString pressPopup();
    QString print(Kind kind);
    QString withdraw();
    QString audienceDisplay();
    QString tick();
    QString pause();
    QString autoCall();
    QString speech();
    QString finishSpeaking();
    QString pattern();
    QString checkCard();
    QString printNumbered();
    QString programme();
    QString nextGame();
    QString showClaim();

    QString displayBroken() const;
    QString autoCallBroken() const;
    QString speechBroken() const;
    QString patternBroken() const;
    QString viewsBroken() const;
    QString nightBroken() const;
    static QString popupBroken();
    static QString pointerBroken();

    frmBingo &window_;
    SeededRandom draws_;
    std::mt19937 mix_;
    std::discrete_distribution<int> pick_;
    QString lastEvent_;
    std::array<int, kKinds> counts_{};
    int getNumbersWhenFull_ = 0;
    int withdrawals_ = 0;
    int automaticCalls_ = 0;
    int presses_ = 0; // of Get Number, however made
    GameFakes &fakes_;
    // What must have been said: every call and withdrawal while speech was on.
    QStringList toSay_;
    mutable qsizetype saidChecked_ = 0;
    QList<QMetaObject::Connection> connections_;
    QTemporaryDir files_; // the programme files the caller opens
    QString chosenFile_;
};
