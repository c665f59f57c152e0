#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// A PulseAudio server of the test's own, on a Unix socket in a temporary folder, with one null
// sink and nothing else: no sound card, no network, no D-Bus, no files outside the folder.
// It plays a stream of silence at low latency all the time, so the sink runs on a short period
// like a sound card does (an idle null sink sleeps for seconds before it takes a new stream),
// and records what the sink plays through its monitor, all the time.
class PrivateSoundServer {
public:
    static constexpr int kSampleRate = 22050;

    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Points this process at the server, with its home and runtime folders in the temporary
    // folder, so that nothing is written into the real ones. Call before anything plays.
    void useFromThisProcess() const;

    bool start();
    void stop();

    // Keeps what the sink plays from now on, and the time the first sound arrives.
    void startRecording();
    // 16-bit mono samples recorded since startRecording().
    std::vector<qint16> recording() const;
    // Milliseconds on the timer given at which the first sample louder than silence arrived;
    // -1 while none did.
    qint64 firstSoundAt() const { return firstSoundAt_; }
    void setTimer(const QElapsedTimer *timer) { timer_ = timer; }

    QString socketPath() const;
    QString diagnostics() const { return diagnostics_; }

private:
    bool startHelper(QProcess &process, const QStringList &arguments);
    bool waitUntilAnswering();
    void takeRecording();
    QString path(const QString &name) const;

    QTemporaryDir dir_;
    QProcess server_;
    QProcess silence_;
    QProcess recorder_;
    QByteArray recorded_;
    const QElapsedTimer *timer_ = nullptr;
    qint64 firstSoundAt_ = -1;
    QString diagnostics_;
};
