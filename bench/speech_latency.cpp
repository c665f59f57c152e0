// Measures speech for scripts/bench and prints "name value" lines. Not part of the product.
// Plays into a private PulseAudio server with a null sink (the tests' harness) and times each
// call from say() to the first sample the sink plays, as its monitor records it: the figure
// includes the monitor's 10 ms fragments, so it is an upper bound.
//
//   bench_speech_latency [CALLS]
#include "process_figures.h"
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"
#include "speech/private_sound_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using process_figures::cpuMilliseconds;
using process_figures::residentKiB;

constexpr int kDefaultCalls = 20;
constexpr int kWaitLimitMs = 5000;

// CPU time of every thread but this one: the speech thread and the sound library's, which come
// and go with each stream. This thread only waits and reads the recording.
double speechCpuMilliseconds()
{
    return cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}

int mappedSpeechLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = maps.readAll();
    int count = 0;
    for (const char *library : {"/libespeak-ng.so", "/libpcaudio.so", "/libpulse-simple.so", "/libpulse.so"})
        count += text.contains(library) ? 1 : 0;
    return count;
}

// Runs the event loop until the sink has played a sound and the speaker has finished.
bool waitForCall(PrivateSoundServer &server, speech::Speaker &speaker)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (server.firstSoundAt() >= 0 && !speaker.isSpeaking())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return server.firstSoundAt() >= 0 && !speaker.isSpeaking();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    PrivateSoundServer server;
    server.useFromThisProcess();
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(2, atoi(argv[1])) : kDefaultCalls;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.diagnostics()));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    server.setTimer(&clock);

    std::printf("speech_libraries_mapped_before %d\n", mappedSpeechLibraries());
    const long residentBefore = residentKiB();
    speech::EspeakSpeaker speaker;
    std::vector<double> latencies;
    double cpuBefore = speechCpuMilliseconds();
    for (int call = 0; call < calls; ++call) {
        server.startRecording();
        const qint64 said = clock.elapsed();
        // The first say() loads the engine and tries the output, as switching speech on does.
        speaker.say(speech::callPhrase(call % 75 + 1));
        if (!waitForCall(server, speaker)) {
            std::fprintf(stderr, "call %d: no sound within %d ms\n", call + 1, kWaitLimitMs);
            return 1;
        }
        latencies.push_back(double(server.firstSoundAt() - said));
        if (call == 0) {
            std::printf("speech_first_call_cpu_ms %.1f\n", speechCpuMilliseconds() - cpuBefore);
            cpuBefore = speechCpuMilliseconds();
            std::printf("speech_libraries_mapped_after %d\n", mappedSpeechLibraries());
            std::printf("speech_resident_growth_kib %ld\n", residentKiB() - residentBefore);
        }
    }
    const double cpuPerCall = (speechCpuMilliseconds() - cpuBefore) / (calls - 1);
    std::printf("speech_first_call_to_sound_ms %.1f\n", latencies.front());
    latencies.erase(latencies.begin());
    std::printf("speech_later_call_to_sound_ms_median %.1f\n", median(latencies));
    std::printf("speech_later_call_to_sound_ms_max %.1f\n", *std::max_element(latencies.begin(), latencies.end()));
    std::printf("speech_later_call_cpu_ms %.2f\n", cpuPerCall);
    return 0;
}
