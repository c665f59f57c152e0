#pragma once

#include "autocall/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace autocall {

// The machine's monotonic clock and a precise single-shot timer.
class SteadyClock final : public Clock {
    Q_OBJECT
public:
    explicit SteadyClock(QObject *parent = nullptr);

    qint64 now() const override;
    void wakeAt(qint64 time) override;
    void cancelWake() override;

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
};

} // namespace autocall
