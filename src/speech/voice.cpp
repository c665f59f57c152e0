#include "speech/voice.h"

#include <mutex>

namespace speech {

namespace {

// Words per minute: the engine's own normal pace, and a slower one that halls with
// older players or poor acoustics ask for.
constexpr int kNormalWordsPerMinute = espeakRATE_NORMAL;
constexpr int kSlowWordsPerMinute = 130;

// The engine hands samples over in pieces of this many milliseconds; small pieces let a
// cancelled phrase stop early.
constexpr int kPieceMs = 20;

std::mutex engineLock;
int engineSampleRate = 0; // 0 until the engine started; -1 when it could not

struct Synthesis {
    std::vector<qint16> samples;
    const std::function<bool()> *cancelled;
};

// Called by the engine, on the synthesising thread, with each piece; returning 1 stops it.
int collect(short *samples, int count, espeak_EVENT *events)
{
    auto *synthesis = static_cast<Synthesis *>(events->user_data);
    if (samples && count > 0)
        synthesis->samples.insert(synthesis->samples.end(), samples, samples + count);
    return (*synthesis->cancelled)() ? 1 : 0;
}

} // namespace

Voice::Voice(const EngineApi &engine) : engine_(engine) {}

bool Voice::start()
{
    const std::lock_guard<std::mutex> lock(engineLock);
    if (engineSampleRate == 0) {
        // Synchronous: the engine runs on the calling thread and starts no thread or audio of its own.
        const int rate = engine_.initialize(AUDIO_OUTPUT_SYNCHRONOUS, kPieceMs, nullptr, 0);
        const bool ready = rate > 0 && engine_.setVoiceByName("en") == EE_OK;
        engineSampleRate = ready ? rate : -1;
        if (ready)
            engine_.setSynthCallback(collect);
    }
    return engineSampleRate > 0;
}

int Voice::sampleRate() const
{
    const std::lock_guard<std::mutex> lock(engineLock);
    return engineSampleRate > 0 ? engineSampleRate : 0;
}

std::vector<qint16> Voice::synthesise(const QString &phrase, Rate rate, const std::function<bool()> &cancelled)
{
    const std::lock_guard<std::mutex> lock(engineLock);
    Synthesis synthesis{{}, &cancelled};
    if (engineSampleRate <= 0)
        return {};
    engine_.setParameter(espeakRATE, rate == Rate::Slow ? kSlowWordsPerMinute : kNormalWordsPerMinute, 0);
    const QByteArray text = phrase.toUtf8();
    engine_.synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                  &synthesis);
    return synthesis.samples;
}

} // namespace speech
