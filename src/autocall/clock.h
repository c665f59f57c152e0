#pragma once

#include <QObject>

namespace autocall {

// Time for the automatic caller, with one pending wake-up; tests run it on a clock of their own.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Clock() override;

    // Milliseconds on a clock that never goes back.
    virtual qint64 now() const = 0;

    // Emits woke() once now() has reached the time given, replacing any earlier wake-up.
    virtual void wakeAt(qint64 time) = 0;
    virtual void cancelWake() = 0;

signals:
    void woke();
};

} // namespace autocall
