#include "speech/libraries.h"

#include "runtime/loaded_library.h"

#include <QLibrary>

namespace speech {

namespace {

using loaded_library::resolve;

// ALSA's error handler, as asoundlib.h declares it; its headers are not needed for one call.
using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int err, const char *fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Where no sound server runs, the audio library falls back to ALSA, whose library prints every
// failure to standard error ("cannot find card '0'" ...); the caller is told in the menu instead.
void quietenAlsa()
{
    QLibrary alsa(QStringLiteral("asound"), 2);
    AlsaSetErrorHandler setHandler = nullptr;
    if (alsa.load() && resolve(alsa, setHandler, "snd_lib_error_set_handler"))
        setHandler(ignoreAlsaError);
}

} // namespace

bool loadEngine(const LibraryNames &names, EngineApi &api)
{
    QLibrary library(names.engine, names.engineVersion);
    return library.load() && resolve(library, api.initialize, "espeak_Initialize")
           && resolve(library, api.setSynthCallback, "espeak_SetSynthCallback")
           && resolve(library, api.setVoiceByName, "espeak_SetVoiceByName")
           && resolve(library, api.setParameter, "espeak_SetParameter") && resolve(library, api.synth, "espeak_Synth");
}

bool loadAudio(const LibraryNames &names, AudioApi &api)
{
    QLibrary library(names.audio, names.audioVersion);
    const bool complete =
        library.load() && resolve(library, api.create, "create_audio_device_object")
        && resolve(library, api.open, "audio_object_open") && resolve(library, api.close, "audio_object_close")
        && resolve(library, api.destroy, "audio_object_destroy") && resolve(library, api.write, "audio_object_write")
        && resolve(library, api.drain, "audio_object_drain") && resolve(library, api.flush, "audio_object_flush");
    if (complete)
        quietenAlsa();
    return complete;
}

bool loadPulse(const LibraryNames &names, PulseApi &api)
{
    QLibrary library(names.pulse, names.pulseVersion);
    return library.load() && resolve(library, api.simpleNew, "pa_simple_new")
           && resolve(library, api.free, "pa_simple_free") && resolve(library, api.write, "pa_simple_write")
           && resolve(library, api.drain, "pa_simple_drain") && resolve(library, api.flush, "pa_simple_flush");
}

} // namespace speech
