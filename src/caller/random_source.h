#pragma once

#include <memory>
#include <random>

// Where Get Number and the card picker take their draws from; tests script it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called once at the start of every press or pick.
    virtual void reseed() = 0;
    // A single-precision value spread evenly over [0, 1).
    virtual float next() = 0;
};

// The real source: reseeded from a high-resolution clock mixed with a per-process
// counter, so two reseeds in the same clock tick still start different sequences.
class ClockRandomSource final : public RandomSource {
public:
    void reseed() override;
    float next() override;

private:
    std::mt19937_64 engine_;
};
