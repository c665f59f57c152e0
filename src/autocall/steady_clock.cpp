#include "autocall/steady_clock.h"

#include <algorithm>

namespace autocall {

SteadyClock::SteadyClock(QObject *parent) : Clock(parent)
{
    elapsed_.start();
    timer_.setSingleShot(true);
    // A coarse timer may be 5% late, which the countdown would show as an uneven second.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Clock::woke);
}

qint64 SteadyClock::now() const { return elapsed_.elapsed(); }

void SteadyClock::wakeAt(qint64 time) { timer_.start(int(std::max<qint64>(0, time - now()))); }

void SteadyClock::cancelWake() { timer_.stop(); }

} // namespace autocall
