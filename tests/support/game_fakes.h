#pragma once

#include "autocall/fake_clock.h"
#include "game/game_session.h"
#include "speech/recording_speaker.h"

#include <QString>

#include <memory>

// Fakes for the game's seams, kept by the test and given to the window it makes: a clock that
// moves only when the test moves it, and speakers that record what they are told to say.
// It must outlive the window.
struct GameFakes {
    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    RecordingSpeaker *speaker = nullptr; // the last one made while it lives; owned by the session
    int speakersMade = 0;
    QString unavailable; // the reason the speakers made from now on give for not speaking

    GameSession::Seams seams()
    {
        return {clock.get(), [this] {
                    auto made = std::make_unique<RecordingSpeaker>();
                    made->reason = unavailable;
                    speaker = made.get();
                    QObject::connect(made.get(), &QObject::destroyed, [this, gone = made.get()] {
                        if (speaker == gone)
                            speaker = nullptr;
                    });
                    ++speakersMade;
                    return made;
                }};
    }
};
