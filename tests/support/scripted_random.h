#pragma once

#include "caller/random_source.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

// A random source that plays back the draws a test gives it, and counts reseeds.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<float> draws) : draws_(draws) {}

    void push(float r) { draws_.push_back(r); }
    // The draw that Get Number (span 75, low 1) turns into n.
    void pushNumber(int n) { push(drawFor(n, 1, 75)); }
    // The draw that floor(span * r + low) turns into n.
    static float drawFor(int n, int low, int high);

    void reseed() override { ++reseeds; }
    // Running out would leave a draw loop spinning: stops the test outright.
    float next() override;
    bool exhausted() const { return draws_.empty(); }

    int reseeds = 0;

private:
    std::deque<float> draws_;
};

// An endless, reproducible source: the same seed gives the same draws.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
    void reseed() override { ++reseeds; }
    float next() override;

    int reseeds = 0;

private:
    std::mt19937 engine_;
};
