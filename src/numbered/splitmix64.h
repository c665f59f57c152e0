#pragma once

#include <QtGlobal>

// SplitMix64 (G. Steele, D. Lea, C. Flood, 2014), written out here so that a card code gives
// the same card with any compiler and library: standard-library distributions differ.
class SplitMix64 {
public:
    explicit constexpr SplitMix64(quint64 seed) : state_(seed) {}

    constexpr quint64 next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        quint64 z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The top 24 bits as k / 2^24: evenly spread over [0, 1), exact in single precision.
    constexpr float nextUnit() { return static_cast<float>(next() >> 40) * 0x1.0p-24f; }

private:
    quint64 state_;
};
