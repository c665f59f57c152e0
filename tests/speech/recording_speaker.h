#pragma once

#include "speech/speaker.h"

#include <QStringList>

// Keeps what it was told to say; the test says when a phrase has been spoken.
class RecordingSpeaker final : public speech::Speaker {
    Q_OBJECT
public:
    using Speaker::Speaker;

    QString unavailableReason() override { return reason; }

    void say(const QString &phrase) override
    {
        said << phrase;
        speaking = true;
    }

    void stop() override
    {
        ++stops;
        if (speaking)
            finishSpeaking();
    }

    void setRate(speech::Rate value) override { rate = value; }
    bool isSpeaking() const override { return speaking; }

    // The phrase being spoken has been said to its end.
    void finishSpeaking()
    {
        speaking = false;
        emit finished();
    }

    QString reason;
    QStringList said;
    int stops = 0;
    bool speaking = false;
    speech::Rate rate = speech::Rate::Normal;
};
