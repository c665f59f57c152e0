#pragma once

#include "speech/libraries.h"

#include <QtGlobal>

#include <functional>
#include <vector>

namespace speech {

// The sound system's default output: a PulseAudio (or PipeWire) stream of our own when a
// server answers, else whatever the audio library finds (ALSA). Used from one thread; open()
// and play() block, the caller bounds them.
class AudioOutput {
public:
    // pulse is null when its library is missing.
    AudioOutput(const PulseApi *pulse, const AudioApi &audio);
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // 16-bit mono at the rate given; false when there is no output to open.
    bool open(int sampleRate);
    bool isOpen() const;

    // Plays the samples in small pieces, checking cancelled() between pieces: true when all
    // were played, false when cancelled (what is queued is then thrown away) or the output failed.
    bool play(const std::vector<qint16> &samples, const std::function<bool()> &cancelled);

    // Releases the output, so other programs and the sound system see it idle between calls.
    void close();

private:
    bool write(const qint16 *samples, size_t count);
    void flush();
    bool drain();

    const PulseApi *pulse_;
    const AudioApi &audio_;
    pulse::Simple *stream_ = nullptr;
    audio_object *object_ = nullptr;
    int sampleRate_ = 0;
};

} // namespace speech
