#pragma once

#include "autocall/clock.h"

#include <optional>

// A clock that moves only when the test moves it, waking the caller at the exact times it asked.
class FakeClock final : public autocall::Clock {
    Q_OBJECT
public:
    using Clock::Clock;

    qint64 now() const override { return now_; }
    void wakeAt(qint64 time) override { wake_ = time; }
    void cancelWake() override { wake_.reset(); }

    // Moves time on by the milliseconds given, through every wake-up on the way.
    void advance(qint64 ms)
    {
        const qint64 target = now_ + ms;
        while (wake_ && *wake_ <= target) {
            now_ = std::max(now_, *wake_);
            wake_.reset();
            emit woke();
        }
        now_ = target;
    }

    std::optional<qint64> pendingWake() const { return wake_; }

private:
    qint64 now_ = 1000000;
    std::optional<qint64> wake_;
};
