#pragma once

#include "speech/libraries.h"
#include "speech/speaker.h"

#include <QString>

#include <functional>
#include <vector>

namespace speech {

// The engine's voice, turning a phrase into 16-bit mono samples in memory. The engine keeps
// its state per process, so every instance shares one initialisation and one lock.
class Voice {
public:
    explicit Voice(const EngineApi &engine);

    // Initialises the engine once per process; false when it cannot start (its data missing).
    bool start();

    // Samples per second of what synthesise() returns; 0 before start().
    int sampleRate() const;

    // The whole phrase, synthesised in a few milliseconds. Stops early, returning what it has,
    // as soon as cancelled() turns true.
    std::vector<qint16> synthesise(const QString &phrase, Rate rate, const std::function<bool()> &cancelled);

private:
    const EngineApi &engine_;
};

} // namespace speech
