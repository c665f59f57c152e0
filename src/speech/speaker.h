#pragma once

#include <QObject>
#include <QString>

namespace speech {

enum class Rate { Slow, Normal };

// Says the calls aloud. Every member is called on the GUI thread and returns at once.
class Speaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Speaker() override;

    // Empty when the speaker can speak; otherwise a plain reason for the menu's tooltip,
    // such as "No speech engine is installed." The first answer may load the engine.
    virtual QString unavailableReason() = 0;

    // Starts saying the phrase, cutting off any phrase still being spoken.
    virtual void say(const QString &phrase) = 0;

    // Cuts off the phrase being spoken, if any.
    virtual void stop() = 0;

    // For the phrases said from now on.
    virtual void setRate(Rate rate) = 0;

    // From say() until finished().
    virtual bool isSpeaking() const = 0;

signals:
    // The speaker fell silent: the last phrase was spoken to its end or cut off by stop().
    // A phrase cut off by a newer one does not end the speaking, so it gives no signal.
    void finished();
};

} // namespace speech
