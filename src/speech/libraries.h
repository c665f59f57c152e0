#pragma once

#include <QString>

#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

namespace speech {

// The engine and its audio library are loaded when speech is first wanted rather than linked:
// linked, the loader maps them and the sound system's client libraries at start-up, for
// every caller who never switches speech on. The headers still give each pointer its type.
struct EngineApi {
    decltype(&::espeak_Initialize) initialize;
    decltype(&::espeak_SetSynthCallback) setSynthCallback;
    decltype(&::espeak_SetVoiceByName) setVoiceByName;
    decltype(&::espeak_SetParameter) setParameter;
    decltype(&::espeak_Synth) synth;
};

// PulseAudio's simple API, as pulse/simple.h declares it: the structures and values are the
// library's fixed ABI, and its development package would bring GLib's along for five functions.
namespace pulse {
struct SampleFormat { // encoding, rate and channels, in the library's order
    int format;
    uint32_t rate;
    uint8_t channels;
};
struct BufferAttr {
    uint32_t maxlength;
    uint32_t tlength;
    uint32_t prebuf;
    uint32_t minreq;
    uint32_t fragsize;
};
struct Simple;
constexpr int kSampleS16LE = 3;    // PA_SAMPLE_S16LE
constexpr int kStreamPlayback = 1; // PA_STREAM_PLAYBACK
constexpr uint32_t kDefault = uint32_t(-1);
} // namespace pulse

struct PulseApi {
    pulse::Simple *(*simpleNew)(const char *server, const char *name, int direction, const char *device,
                                const char *streamName, const pulse::SampleFormat *format, const void *channelMap,
                                const pulse::BufferAttr *attributes, int *error);
    void (*free)(pulse::Simple *stream);
    int (*write)(pulse::Simple *stream, const void *data, size_t bytes, int *error);
    int (*drain)(pulse::Simple *stream, int *error);
    int (*flush)(pulse::Simple *stream, int *error);
};

// pcaudiolib: PulseAudio too, else ALSA, for machines without a sound server.
struct AudioApi {
    decltype(&::create_audio_device_object) create;
    decltype(&::audio_object_open) open;
    decltype(&::audio_object_close) close;
    decltype(&::audio_object_destroy) destroy;
    decltype(&::audio_object_write) write;
    decltype(&::audio_object_drain) drain;
    decltype(&::audio_object_flush) flush;
};

// Which libraries to load: the installed ones, or in tests a name that does not exist.
struct LibraryNames {
    QString engine = QStringLiteral("espeak-ng");
    int engineVersion = 1;
    QString audio = QStringLiteral("pcaudio");
    int audioVersion = 0;
    QString pulse = QStringLiteral("pulse-simple");
    int pulseVersion = 0;
};

// Loaded on first use and never unloaded; false when the library or one of its functions is missing.
bool loadEngine(const LibraryNames &names, EngineApi &api);
bool loadAudio(const LibraryNames &names, AudioApi &api);
bool loadPulse(const LibraryNames &names, PulseApi &api);

} // namespace speech
