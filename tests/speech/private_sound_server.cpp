/*
 * Starts a private PulseAudio server and two client processes in a temporary folder and keeps them
 * running for a test. The constructor prepares the folders and one environment shared by all three
 * processes. start() runs the server and waits until it answers, then starts pacat feeding zeros
 * into the null sink and parec reading its monitor, and it succeeds only once recorded bytes
 * arrive. Those bytes reach recorded_ through the recorder's readyRead signal and takeRecording(),
 * which also stamps the first loud sample against the caller's timer. stop(), also run by the
 * destructor, ends the clients before the server.
 */
#include "speech/private_sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace {

// Latency asked of both streams, so that the sink keeps a short period.
constexpr int kSinkLatencyMs = 10;
// A sample must exceed this absolute value to count as sound; the silence stream plays zeros.
constexpr qint16 kLouderThanSilence = 300;
const QString kSink = QStringLiteral("bingo");

// Raw 16-bit little-endian mono at the sink's rate, the layout that recording() reinterprets as
// qint16.
QStringList streamArguments()
{
    return {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
            QStringLiteral("--rate=%1").arg(PrivateSoundServer::kSampleRate),
            QStringLiteral("--latency-msec=%1").arg(kSinkLatencyMs)};
}

} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    for (const char *folder : {"home", "run", "config", "cache"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
    // The runtime folder holds the socket and is made readable, writable and enterable by its
    // owner alone.
    QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    // PULSE_SERVER points every client at this socket directly.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath());
    // Without the session bus address, nothing started here reaches a desktop D-Bus.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (QProcess *process : {&server_, &silence_, &recorder_})
        process->setProcessEnvironment(environment);
    // Merged so that start() can report the server's log, sent to stderr, through readAll().
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // /dev/zero supplies zero bytes, which play as silence in s16le.
    silence_.setStandardInputFile(QStringLiteral("/dev/zero"));
    // Each chunk the recorder writes is moved into recorded_ whenever the event loop or a wait
    // delivers readyRead.
    QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { takeRecording(); });
}

PrivateSoundServer::~PrivateSoundServer() { stop(); }

void PrivateSoundServer::useFromThisProcess() const
{
    // Reads the values from the server's environment, set in the constructor, so this works before
    // start().
    const QProcessEnvironment environment = server_.processEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "PULSE_SERVER"})
        qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool PrivateSoundServer::start()
{
    // -n: none of the machine's default.pa, so no card, network or D-Bus modules.
    server_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
         QStringLiteral("--load=module-null-sink sink_name=%1 rate=%2 channels=1").arg(kSink).arg(kSampleRate),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socketPath())});
    // A process that has started is not yet a server that answers; waitUntilAnswering() covers the
    // gap.
    if (!server_.waitForStarted(10000) || !waitUntilAnswering()) {
        diagnostics_ = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(server_.readAll());
        return false;
    }
    // The silence stream starts first, so the sink is already playing when the recorder attaches
    // to its monitor.
    if (!startHelper(silence_, streamArguments() << QStringLiteral("--device=") + kSink)
        || !startHelper(recorder_, streamArguments() << QStringLiteral("--device=%1.monitor").arg(kSink)))
        return false;
    // The sink runs on the short period once the monitor gives the silence back.
    const QDeadlineTimer deadline(10000);
    // waitForReadyRead() delivers readyRead and so takeRecording(), which fills recorded_. The
    // loop ends at the first bytes, after 10 s, or when the recorder exits.
    while (recorded_.isEmpty() && !deadline.hasExpired() && recorder_.state() == QProcess::Running)
        recorder_.waitForReadyRead(100);
    if (recorded_.isEmpty())
        diagnostics_ = QStringLiteral("the null sink played nothing");
    return !recorded_.isEmpty();
}

void PrivateSoundServer::stop()
{
    // Clients go first, then the server. A process that has not ended 5 s after terminate() is
    // killed, and processes already stopped are skipped, so a second call does nothing.
    for (QProcess *process : {&recorder_, &silence_, &server_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

void PrivateSoundServer::startRecording()
{
    // Output buffered but not yet taken is dropped along with what recorded_ holds, so the
    // recording starts from the next chunk.
    recorder_.readAllStandardOutput();
    recorded_.clear();
    firstSoundAt_ = -1;
}

std::vector<qint16> PrivateSoundServer::recording() const
{
    // Only whole samples are kept: 7 bytes give 3 samples and the last byte is left out. memcpy
    // avoids depending on the byte array's alignment.
    std::vector<qint16> samples(size_t(recorded_.size()) / sizeof(qint16));
    std::memcpy(samples.data(), recorded_.constData(), samples.size() * sizeof(qint16));
    return samples;
}

QString PrivateSoundServer::socketPath() const { return path(QStringLiteral("run/native")); }

bool PrivateSoundServer::startHelper(QProcess &process, const QStringList &arguments)
{
    // The recorder is the one process run as parec; any other helper runs as pacat.
    const bool recording = &process == &recorder_;
    process.start(recording ? QStringLiteral("parec") : QStringLiteral("pacat"), arguments);
    if (!process.waitForStarted(10000)) {
        diagnostics_ = process.program() + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    // Both connect within milliseconds; one that quits at once could not.
    if (process.waitForFinished(200)) {
        diagnostics_ =
            process.program() + QStringLiteral(" quit: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool PrivateSoundServer::waitUntilAnswering()
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
        // The socket file appearing is not enough: the server counts as answering once pactl info,
        // run in the same environment, exits with 0. It retries every 20 ms for up to 10 s and
        // stops early if the server exits.
        if (QFileInfo::exists(socketPath())) {
            QProcess info;
            info.setProcessEnvironment(server_.processEnvironment());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0)
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

void PrivateSoundServer::takeRecording()
{
    // Counts the whole samples already held, so that only newly arrived ones are scanned.
    const qsizetype before = recorded_.size() / qsizetype(sizeof(qint16));
    recorded_ += recorder_.readAllStandardOutput();
    // The first sound is stamped once per recording, and only when a timer has been given.
    if (firstSoundAt_ >= 0 || !timer_)
        return;
    const auto *samples = reinterpret_cast<const qint16 *>(recorded_.constData());
    for (qsizetype i = before; i < recorded_.size() / qsizetype(sizeof(qint16)); ++i) {
        if (std::abs(samples[i]) > kLouderThanSilence) {
            firstSoundAt_ = timer_->elapsed();
            return;
        }
    }
}

QString PrivateSoundServer::path(const QString &name) const { return dir_.filePath(name); }
