#include "speech/espeak_speaker.h"

#include "speech/speech_thread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace speech {

namespace {

// How long the first unavailableReason() waits for the engine and the output to be tried
// (some 30 ms when they answer) before it reports the sound system as not answering.
constexpr std::chrono::milliseconds kCheckLimit{1000};

// The longest phrase lasts under 3 s at the slow rate; past this the output is stuck.
constexpr int kPhraseLimitMs = 10000;

// How long the destructor waits for the speech thread to end before leaving it behind.
constexpr std::chrono::milliseconds kExitLimit{500};

// How long the program's end waits, all told, for threads left behind in a sound system.
constexpr std::chrono::milliseconds kProgramEndLimit{3000};

// Speech threads whose speaker has gone while they were still inside a sound system that had
// stopped answering. They are joined once they come out; the program's end waits for them, as
// the sound libraries' own globals go with it. One that never comes out would then run inside
// libraries being torn down, so the process ends there without tearing anything down.
class LeftBehind {
public:
    static LeftBehind &instance()
    {
        static LeftBehind threads;
        return threads;
    }

    void keep(std::thread thread, std::shared_ptr<SpeechChannel> channel)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        joinExited();
        threads_.push_back({std::move(thread), std::move(channel)});
    }

    ~LeftBehind()
    {
        const auto deadline = std::chrono::steady_clock::now() + kProgramEndLimit;
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Thread &left : threads_) {
            std::unique_lock<std::mutex> channelLock(left.channel->mutex);
            if (!left.channel->changed.wait_until(channelLock, deadline, [&] { return left.channel->exited; })) {
                std::fflush(nullptr);
                std::_Exit(EXIT_SUCCESS);
            }
        }
        for (Thread &left : threads_)
            left.thread.join();
    }

private:
    struct Thread {
        std::thread thread;
        std::shared_ptr<SpeechChannel> channel;
    };

    void joinExited()
    {
        std::erase_if(threads_, [](Thread &left) {
            {
                const std::lock_guard<std::mutex> channelLock(left.channel->mutex);
                if (!left.channel->exited)
                    return false;
            }
            left.thread.join();
            return true;
        });
    }

    std::mutex mutex_;
    std::vector<Thread> threads_;
};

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
    const bool exited = channel_->changed.wait_for(lock, kExitLimit, [&] { return channel_->exited; });
    lock.unlock();
    // Out of its loop, it touches nothing but the channel it shares.
    if (exited)
        thread_.join();
    else
        LeftBehind::instance().keep(std::move(thread_), channel_);
}

QString EspeakSpeaker::unavailableReason()
{
    startThread();
    std::unique_lock<std::mutex> lock(channel_->mutex);
    // Only the first question waits; later ones take the answer as it stands.
    const auto limit = asked_ ? std::chrono::milliseconds(0) : kCheckLimit;
    asked_ = true;
    if (!channel_->changed.wait_for(lock, limit, [&] { return channel_->checked; }))
        return tr("No audio output: the sound system did not answer.");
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
    // Made before the thread, so that it is there to wait for it at the program's end.
    LeftBehind::instance();
    thread_ = std::thread(runSpeechThread, channel_, names_);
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
