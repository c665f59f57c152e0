#pragma once

#include "speech/libraries.h"
#include "speech/speaker.h"

#include <QTimer>

#include <memory>
#include <thread>

namespace speech {

struct SpeechChannel;

// Speaks through espeak-ng on a thread of its own, started (and the engine loaded) by the
// first unavailableReason() or say(). The GUI thread never waits on it, except for the first
// answer of unavailableReason(), and then for one second at most, and for half a second when
// the speaker goes. A thread still inside the sound system then is waited for once more as the
// program ends, so that it never runs while the libraries it is in are torn down.
class EspeakSpeaker final : public Speaker {
    Q_OBJECT
public:
    explicit EspeakSpeaker(QObject *parent = nullptr);
    // Tests name a library that does not exist to stand for a machine without it.
    explicit EspeakSpeaker(const LibraryNames &names, QObject *parent = nullptr);
    ~EspeakSpeaker() override;

    QString unavailableReason() override;
    void say(const QString &phrase) override;
    void stop() override;
    void setRate(Rate rate) override;
    bool isSpeaking() const override;

private:
    void startThread();
    void request(const QString &phrase);
    void phraseEnded(quint64 generation);
    void fallSilent();

    LibraryNames names_;
    std::shared_ptr<SpeechChannel> channel_;
    std::thread thread_;
    bool started_ = false;
    bool asked_ = false;
    bool speaking_ = false;
    Rate rate_ = Rate::Normal;
    // Ends the speaking even if the sound system stops answering in the middle of a phrase.
    QTimer overdue_;
};

} // namespace speech
