#pragma once

#include "autocall/auto_caller.h"
#include "night/night.h"
#include "patterns/pattern.h"
#include "speech/speaker.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The game in progress as every view shows it: one plain value, compared whole. GameSession
// makes it and says stateChanged() whenever it would come out different.
//
// To show more (the night's programme, the claims, an address for the room), add a member here,
// fill it in GameSession::state(), and give the session the command that changes it; every view
// then reads it from the same value.
struct GameState {
    using Hold = autocall::AutoCaller::Hold;
    using Holds = autocall::AutoCaller::Holds;

    struct AutoCalling {
        bool running = false;
        bool paused = false;                                   // by the caller; only while running
        Holds holds;                                           // what is on screen holding it, also while not running
        int interval = autocall::AutoCaller::kDefaultInterval; // seconds
        // To the next call, rounded up; 0 while not running or while a due call waits for speech.
        int secondsLeft = 0;
        bool waitingForSpeech = false;

        // Running, but the countdown does not move.
        bool standsStill() const { return running && (paused || holds); }
        // Running, and the countdown moves (or a due call waits only for speech).
        bool counting() const { return running && !paused && !holds; }
        bool operator==(const AutoCalling &) const = default;
    };

    struct Speech {
        bool on = false;
        // False once the speaker has said it cannot speak; the reason says why.
        bool available = true;
        QString unavailableReason;
        speech::Rate rate = speech::Rate::Normal;
        bool operator==(const Speech &) const = default;
    };

    // The night's programme and claims, as far as a view shows them.
    struct Night {
        std::optional<int> game; // the programme's game in play, from 0
        int games = 0;           // in the programme
        QString gameName;
        QString prize;
        std::optional<int> next; // the game Next Game would start
        std::optional<night::Claim> shownClaim;
        // The cards that won the shown claim's game, when more than one did.
        QStringList sharedWinners;
        qsizetype claims = 0;
        bool operator==(const Night &) const = default;
    };

    QList<qint16> calls; // in call order, each 1..75
    patterns::Pattern pattern;
    patterns::CellMask patternExample = 0; // the way of the pattern the room is shown
    bool freeCentre = true;                // the cards printed last have the FREE centre
    AutoCalling autoCalling;
    Speech speech;
    QString roomAddress; // the room display's address, for the audience display's corner; empty if not shown
    Night night;

    // 0 before the first call.
    qint16 lastCall() const { return calls.isEmpty() ? qint16(0) : calls.last(); }
    bool operator==(const GameState &) const = default;
};
