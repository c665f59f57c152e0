#include "speech/espeak_speaker.h"

#include "speech/speech_thread.h"

#include <chrono>
#include <thread>

namespace speech {

namespace {

// How long the first unavailableReason() waits for the engine and the output to be tried
// (some 30 ms when they answer) before it reports the sound system as not answering.
constexpr std::chrono::milliseconds kCheckLimit{1000};

// The longest phrase lasts under 3 s at the slow rate; past this the output is stuck.
constexpr int kPhraseLimitMs = 10000;

// How long the destructor waits for the speech thread to end before leaving it behind.
constexpr std::chrono::milliseconds kExitLimit{500};

} // namespace

EspeakSpeaker::EspeakSpeaker(QObject *parent) : EspeakSpeaker(LibraryNames{}, parent) {}

EspeakSpeaker::EspeakSpeaker(const LibraryNames &names, QObject *parent)
    : Speaker(parent), names_(names), channel_(std::make_shared<SpeechChannel>())
{
    overdue_.setSingleShot(true);
    overdue_.setInterval(kPhraseLimitMs);
    connect(&overdue_, &QTimer::timeout, this, &EspeakSpeaker::fallSilent);
}

EspeakSpeaker::~EspeakSpeaker()
{
    std::unique_lock<std::mutex> lock(channel_->mutex);
    channel_->ended = nullptr;
    channel_->quit = true;
    channel_->changed.notify_all();
    if (!started_)
        return;
    // A thread stuck in a sound system that does not answer is left to end with the program.
    channel_->changed.wait_for(lock, kExitLimit, [&] { return channel_->exited; });
}

QString EspeakSpeaker::unavailableReason()
{
    startThread();
    std::unique_lock<std::mutex> lock(channel_->mutex);
    // Only the first question waits; later ones take the answer as it stands.
    const auto limit = asked_ ? std::chrono::milliseconds(0) : kCheckLimit;
    asked_ = true;
    if (!channel_->changed.wait_for(lock, limit, [&] { return channel_->checked; }))
        return QStringLiteral("No audio output: the sound system did not answer.");
    return channel_->unavailableReason;
}

void EspeakSpeaker::say(const QString &phrase)
{
    if (phrase.isEmpty())
        return;
    speaking_ = true;
    overdue_.start();
    request(phrase);
}

void EspeakSpeaker::stop()
{
    if (!speaking_)
        return;
    request(QString());
    fallSilent();
}

void EspeakSpeaker::setRate(Rate rate) { rate_ = rate; }

bool EspeakSpeaker::isSpeaking() const { return speaking_; }

void EspeakSpeaker::startThread()
{
    if (started_)
        return;
    started_ = true;
    channel_->ended = [this](quint64 generation) {
        QMetaObject::invokeMethod(
            this, [this, generation] { phraseEnded(generation); }, Qt::QueuedConnection);
    };
    std::thread(runSpeechThread, channel_, names_).detach();
}

void EspeakSpeaker::request(const QString &phrase)
{
    startThread();
    {
        const std::lock_guard<std::mutex> lock(channel_->mutex);
        channel_->phrase = phrase;
        channel_->rate = rate_;
        ++channel_->generation;
    }
    channel_->changed.notify_all();
}

void EspeakSpeaker::phraseEnded(quint64 generation)
{
    if (generation == channel_->generation)
        fallSilent();
}

void EspeakSpeaker::fallSilent()
{
    overdue_.stop();
    if (!speaking_)
        return;
    speaking_ = false;
    emit finished();
}

} // namespace speech
