/*
 * Seeds a 64-bit Mersenne Twister from the clock and a counter, and turns each output into a float
 * in [0, 1).
 */
#include "caller/random_source.h"

#include <atomic>
#include <chrono>

void ClockRandomSource::reseed()
{
    static std::atomic<std::uint64_t> counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const std::uint64_t count = counter.fetch_add(1, std::memory_order_relaxed);
    // Both 64-bit values go in as 32-bit halves, so no bits are lost to seed_seq.
    std::seed_seq seq{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                      static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(count >> 32)};
    engine_.seed(seq);
}

float ClockRandomSource::next()
{
    // 24 random bits: every float k / 2^24 in [0, 1) is equally likely, and 1 never occurs.
    return static_cast<float>(engine_() >> 40) * 0x1.0p-24f;
}
