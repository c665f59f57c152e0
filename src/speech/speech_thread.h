#pragma once

#include "speech/libraries.h"
#include "speech/speaker.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace speech {

// What the GUI thread and the speech thread share. The speech thread keeps it alive, so a
// speaker can go while its thread is still stuck in a sound system that does not answer.
struct SpeechChannel {
    std::mutex mutex;
    std::condition_variable changed;
    // Bumped by every say() and stop(); a phrase whose number is no longer current is cut off.
    std::atomic<quint64> generation{0};
    std::atomic<bool> quit{false};
    QString phrase; // empty for stop()
    Rate rate = Rate::Normal;
    bool checked = false; // the engine and the output were tried
    QString unavailableReason;
    bool exited = false;
    // Told, on the speech thread, that the phrase of this number ended; null once the speaker is gone.
    std::function<void(quint64)> ended;
};

// The speech thread: loads and tries the engine and the output, then speaks what it is given
// until told to quit.
void runSpeechThread(const std::shared_ptr<SpeechChannel> &channel, const LibraryNames &names);

} // namespace speech
