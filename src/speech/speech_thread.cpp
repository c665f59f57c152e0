/*
 * Runs the speech thread. SpeechThread first loads and tries the engine and an audio output,
 * records the outcome in the shared channel and wakes anyone waiting for it. It then loops: it
 * waits for a new generation or for quit and copies the request under the mutex. Synthesis and
 * playback run outside the lock and keep checking whether the request is still current. On quit it
 * releases the output and only then sets exited, which the speaker's destructor and the
 * left-behind threads wait for.
 */
#include "speech/speech_thread.h"

#include "speech/audio_output.h"
#include "speech/voice.h"

#include <QCoreApplication>

#include <optional>

namespace speech {

namespace {

class SpeechThread {
public:
    SpeechThread(const std::shared_ptr<SpeechChannel> &channel, const LibraryNames &names)
        : channel_(channel), names_(names)
    {}

    void run()
    {
        // The check runs before anything is published, so a waiting unavailableReason() sees
        // checked only with its final reason.
        const QString reason = prepare();
        {
            const std::lock_guard<std::mutex> lock(channel_->mutex);
            channel_->checked = true;
            channel_->unavailableReason = reason;
        }
        channel_->changed.notify_all();
        while (speakNext()) {
        }
        // The output is released before exited is set, so a thread counted as out no longer holds
        // the sound system.
        output_.reset();
        const std::lock_guard<std::mutex> lock(channel_->mutex);
        channel_->exited = true;
        channel_->changed.notify_all();
    }

private:
    struct Request {
        quint64 generation;
        QString phrase;
        Rate rate;
    };

    // Each failed step returns its reason and leaves available_ false. speakNext still takes
    // requests then, and reports their end without sound.
    QString prepare()
    {
        if (!loadEngine(names_, engine_))
            return QCoreApplication::translate("speech::SpeechThread", "No speech engine: espeak-ng is not installed.");
        voice_.emplace(engine_);
        if (!voice_->start())
            return QCoreApplication::translate("speech::SpeechThread",
                                               "The speech engine (espeak-ng) could not start.");
        if (!loadAudio(names_, audio_))
            return QCoreApplication::translate("speech::SpeechThread",
                                               "No audio output: the audio library (pcaudiolib) is not installed.");
        // A null pulse pointer makes AudioOutput use the audio library alone.
        output_.emplace(loadPulse(names_, pulse_) ? &pulse_ : nullptr, audio_);
        // A trial open, closed at once, so the output stays free until a phrase is spoken.
        const bool opened = output_->open(voice_->sampleRate());
        output_->close();
        if (!opened)
            return QCoreApplication::translate("speech::SpeechThread",
                                               "No audio output: no sound system or sound card was found.");
        available_ = true;
        return {};
    }

    // False once told to quit.
    bool speakNext()
    {
        Request request;
        {
            std::unique_lock<std::mutex> lock(channel_->mutex);
            // Several say() or stop() calls between wakes collapse into the latest one, since only
            // the current phrase and rate are read.
            channel_->changed.wait(lock, [&] { return channel_->quit || channel_->generation != handled_; });
            if (channel_->quit)
                return false;
            handled_ = channel_->generation;
            request = Request{handled_, channel_->phrase, channel_->rate};
        }
        // True once a newer request has bumped the generation or quit is set; both are atomics, so
        // no lock is taken.
        const auto cancelled = [&] { return channel_->quit || channel_->generation != request.generation; };
        if (available_ && !request.phrase.isEmpty()) {
            const std::vector<qint16> samples = voice_->synthesise(request.phrase, request.rate, cancelled);
            // The output is opened only when the last phrase closed it.
            if (!cancelled() && (output_->isOpen() || output_->open(voice_->sampleRate())))
                output_->play(samples, cancelled);
        }
        // A phrase cut off by a newer one is not reported, so the GUI keeps speaking_ set for the
        // newer phrase.
        if (!cancelled())
            report(request.generation);
        // The output is closed only when no newer request waits, so the next phrase can reuse it.
        if (!cancelled() && output_)
            output_->close();
        return true;
    }

    // The mutex orders this against the destructor clearing ended, so a departed speaker is never
    // called.
    void report(quint64 generation)
    {
        const std::lock_guard<std::mutex> lock(channel_->mutex);
        if (channel_->ended)
            channel_->ended(generation);
    }

    std::shared_ptr<SpeechChannel> channel_;
    LibraryNames names_;
    EngineApi engine_{};
    AudioApi audio_{};
    PulseApi pulse_{};
    std::optional<Voice> voice_;
    std::optional<AudioOutput> output_;
    bool available_ = false;
    // Starts equal to the channel's initial generation of 0, so the first wait lasts until a say()
    // or stop().
    quint64 handled_ = 0;
};

} // namespace

void runSpeechThread(const std::shared_ptr<SpeechChannel> &channel, const LibraryNames &names)
{
    SpeechThread(channel, names).run();
}

} // namespace speech
