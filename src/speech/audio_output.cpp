#include "speech/audio_output.h"

#include <algorithm>

namespace speech {

namespace {

// Pieces of 20 ms: a new call cuts off the one before within about that.
constexpr int kPiecesPerSecond = 50;

// The stream's buffer: 80 ms rides out a busy machine without a gap in the voice (the audio
// library's own 10 ms did not, with a compiler running beside it), and a cut-off throws it away.
constexpr int kBufferMs = 80;

// How the sound system's mixer lists us.
constexpr const char *kApplicationName = "Bingo Caller";
constexpr const char *kStreamName = "Calls";

} // namespace

AudioOutput::AudioOutput(const PulseApi *pulse, const AudioApi &audio) : pulse_(pulse), audio_(audio) {}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(int sampleRate)
{
    close();
    sampleRate_ = sampleRate;
    if (pulse_) {
        const pulse::SampleFormat format{pulse::kSampleS16LE, uint32_t(sampleRate), 1};
        const uint32_t buffer = uint32_t(sampleRate * int(sizeof(qint16)) * kBufferMs / 1000);
        const pulse::BufferAttr attributes{pulse::kDefault, buffer, pulse::kDefault, pulse::kDefault, pulse::kDefault};
        int error = 0;
        stream_ = pulse_->simpleNew(nullptr, kApplicationName, pulse::kStreamPlayback, nullptr, kStreamName, &format,
                                    nullptr, &attributes, &error);
        if (stream_)
            return true;
    }
    object_ = audio_.create(nullptr, kApplicationName, kStreamName);
    if (object_ && audio_.open(object_, AUDIO_OBJECT_FORMAT_S16LE, uint32_t(sampleRate), 1) == 0)
        return true;
    if (object_)
        audio_.destroy(object_);
    object_ = nullptr;
    return false;
}

bool AudioOutput::isOpen() const { return stream_ || object_; }

bool AudioOutput::play(const std::vector<qint16> &samples, const std::function<bool()> &cancelled)
{
    if (!isOpen())
        return false;
    const size_t piece = size_t(std::max(1, sampleRate_ / kPiecesPerSecond));
    for (size_t at = 0; at < samples.size(); at += piece) {
        if (cancelled()) {
            flush();
            return false;
        }
        if (!write(samples.data() + at, std::min(piece, samples.size() - at)))
            return false;
    }
    return drain();
}

void AudioOutput::close()
{
    if (stream_)
        pulse_->free(stream_);
    stream_ = nullptr;
    if (object_) {
        audio_.close(object_);
        audio_.destroy(object_);
    }
    object_ = nullptr;
}

bool AudioOutput::write(const qint16 *samples, size_t count)
{
    int error = 0;
    const size_t bytes = count * sizeof(qint16);
    return stream_ ? pulse_->write(stream_, samples, bytes, &error) == 0 : audio_.write(object_, samples, bytes) == 0;
}

void AudioOutput::flush()
{
    int error = 0;
    if (stream_)
        pulse_->flush(stream_, &error);
    else
        audio_.flush(object_);
}

bool AudioOutput::drain()
{
    int error = 0;
    return stream_ ? pulse_->drain(stream_, &error) == 0 : audio_.drain(object_) == 0;
}

} // namespace speech
