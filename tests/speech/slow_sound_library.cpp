// A sound library with PulseAudio's simple API that takes its time to answer a write, or never
// answers: SLOW_SOUND_ANSWER_MS, -1 for never. It says on standard error if it is torn down
// while a call is still inside it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::atomic<int> inside{0};
int stream = 0;

struct Inside {
    Inside() { ++inside; }
    ~Inside() { --inside; }
};

__attribute__((destructor)) void tornDown()
{
    if (inside > 0)
        std::fputs("slow sound library: torn down with a call inside\n", stderr);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int slow_sound_inside() { return inside; }

__attribute__((visibility("default"))) void *pa_simple_new(const char *, const char *, int, const char *, const char *,
                                                           const void *, const void *, const void *, int *)
{
    return &stream;
}

__attribute__((visibility("default"))) void pa_simple_free(void *) {}

__attribute__((visibility("default"))) int pa_simple_write(void *, const void *, std::size_t, int *)
{
    const Inside call;
    const char *answer = std::getenv("SLOW_SOUND_ANSWER_MS");
    const int ms = answer ? std::atoi(answer) : 0;
    do
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 1000 : ms));
    while (ms < 0);
    return 0;
}

__attribute__((visibility("default"))) int pa_simple_drain(void *, int *) { return 0; }

__attribute__((visibility("default"))) int pa_simple_flush(void *, int *) { return 0; }
}
