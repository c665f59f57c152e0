// The real engine: every call synthesised and measured, and a machine without the engine,
// without audio output, or with a sound system that does not answer.
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"
#include "speech/sound_checks.h"
#include "speech/voice.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket that takes connections and never answers: a sound system that hangs.
class SilentServer {
public:
    explicit SilentServer(const QString &path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        qstrncpy(address.sun_path, name.constData(), sizeof(address.sun_path));
        listening_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 && listen(fd_, 8) == 0;
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool isListening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// Whether a library whose file name starts so is mapped into this process.
bool isMapped(const QString &library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(("/" + library).toLocal8Bit());
}

int durationMs(const std::vector<qint16> &samples, int sampleRate)
{
    return int(samples.size() * 1000 / size_t(sampleRate));
}

} // namespace

class TestSpeechEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void callsSayLetterPauseNumber_data();
    void callsSayLetterPauseNumber();
    void withdrawalIsOneBreath();
    void slowIsSlower();
    void cancelStopsSynthesis();
    void missingLibrary_data();
    void missingLibrary();
    void noAudioOutput();
    void soundSystemNotAnswering();
    void programEndWaitsForTheSpeechThread_data();
    void programEndWaitsForTheSpeechThread();

private:
    speech::EngineApi engine_{};
    std::unique_ptr<speech::Voice> voice_;
    QTemporaryDir dir_;
};

void TestSpeechEngine::initTestCase()
{
    QVERIFY(dir_.isValid());
    // No sound system and no sound card for this process, whatever the machine has: the audio
    // library finds no PulseAudio server at that socket, and ALSA an empty configuration.
    QFile empty(dir_.filePath(QStringLiteral("asound.conf")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    qputenv("ALSA_CONFIG_PATH", empty.fileName().toLocal8Bit());
    qputenv("PULSE_SERVER", ("unix:" + dir_.filePath(QStringLiteral("no-server"))).toLocal8Bit());
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());

    // Linked into the program, the speech code still maps nothing of the engine or audio until asked.
    for (const char *library : {"libespeak-ng", "libpcaudio", "libpulse", "libasound", "libsonic"})
        QVERIFY2(!isMapped(QString::fromLatin1(library)), library);
    QVERIFY2(speech::loadEngine(speech::LibraryNames{}, engine_), "espeak-ng is installed");
    QVERIFY(isMapped(QStringLiteral("libespeak-ng")));
    voice_ = std::make_unique<speech::Voice>(engine_);
    QElapsedTimer started;
    started.start();
    QVERIFY(voice_->start());
    qInfo("engine started in %lld ms at %d samples/s", started.elapsed(), voice_->sampleRate());
    QCOMPARE(voice_->sampleRate(), 22050);
}

void TestSpeechEngine::callsSayLetterPauseNumber_data()
{
    QTest::addColumn<int>("n");
    for (int n = 1; n <= 75; ++n)
        QTest::newRow(qPrintable(speech::callPhrase(n))) << n;
}

void TestSpeechEngine::callsSayLetterPauseNumber()
{
    QFETCH(int, n);
    const auto samples = voice_->synthesise(speech::callPhrase(n), speech::Rate::Normal, [] { return false; });
    const int rate = voice_->sampleRate();
    const auto stretches = soundingStretches(samples, rate);
    QVERIFY2(stretches.size() >= 2, "the letter and the number");
    // A letter name is one short syllable, then a clear pause, then the number.
    const int letterMs = stretches[0].second - stretches[0].first;
    const int pauseMs = stretches[1].first - stretches[0].second;
    QVERIFY2(letterMs >= 150 && letterMs <= 450, qPrintable(QString::number(letterMs)));
    QVERIFY2(pauseMs >= 120 && pauseMs <= 400, qPrintable(QString::number(pauseMs)));
    QVERIFY2(durationMs(samples, rate) >= 500 && durationMs(samples, rate) <= 2000,
             qPrintable(QString::number(durationMs(samples, rate))));
}

void TestSpeechEngine::withdrawalIsOneBreath()
{
    const auto samples = voice_->synthesise(speech::withdrawalPhrase(12), speech::Rate::Normal, [] { return false; });
    const auto call = voice_->synthesise(speech::callPhrase(12), speech::Rate::Normal, [] { return false; });
    const int rate = voice_->sampleRate();
    QVERIFY2(longestPause(soundingStretches(samples, rate)) < 120, "no pause after the letter");
    QVERIFY2(durationMs(samples, rate) > durationMs(call, rate), "withdrawn is said too");
}

void TestSpeechEngine::slowIsSlower()
{
    for (const int n : {1, 38, 75}) {
        const auto normal = voice_->synthesise(speech::callPhrase(n), speech::Rate::Normal, [] { return false; });
        const auto slow = voice_->synthesise(speech::callPhrase(n), speech::Rate::Slow, [] { return false; });
        QVERIFY2(slow.size() > normal.size() * 5 / 4, qPrintable(speech::callPhrase(n)));
        QVERIFY(longestPause(soundingStretches(slow, voice_->sampleRate()))
                > longestPause(soundingStretches(normal, voice_->sampleRate())));
    }
}

void TestSpeechEngine::cancelStopsSynthesis()
{
    const auto whole = voice_->synthesise(speech::callPhrase(75), speech::Rate::Normal, [] { return false; });
    const auto cut = voice_->synthesise(speech::callPhrase(75), speech::Rate::Normal, [] { return true; });
    QVERIFY2(cut.size() < whole.size() / 4, "stops at the first piece");
    // The engine is whole again after a cancelled phrase (give or take the engine's own variation).
    const auto again = voice_->synthesise(speech::callPhrase(75), speech::Rate::Normal, [] { return false; });
    QVERIFY2(again.size() > whole.size() * 99 / 100 && again.size() < whole.size() * 101 / 100,
             qPrintable(QString::number(again.size())));
}

void TestSpeechEngine::missingLibrary_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("reason");
    QTest::newRow("engine") << "bingo-no-such-engine"
                            << "pcaudio"
                            << "No speech engine: espeak-ng is not installed.";
    QTest::newRow("audio library") << "espeak-ng"
                                   << "bingo-no-such-audio"
                                   << "No audio output: the audio library (pcaudiolib) is not installed.";
}

void TestSpeechEngine::missingLibrary()
{
    QFETCH(QString, engine);
    QFETCH(QString, audio);
    QFETCH(QString, reason);
    speech::LibraryNames names;
    names.engine = engine;
    names.audio = audio;
    speech::EspeakSpeaker speaker(names);
    QSignalSpy finished(&speaker, &speech::Speaker::finished);
    QCOMPARE(speaker.unavailableReason(), reason);
    // Asked to speak anyway, it ends at once without a sound.
    speaker.say(speech::callPhrase(12));
    QVERIFY(finished.wait(1000));
    QVERIFY(!speaker.isSpeaking());
}

void TestSpeechEngine::noAudioOutput()
{
    speech::EspeakSpeaker speaker;
    QElapsedTimer asked;
    asked.start();
    QCOMPARE(speaker.unavailableReason(), QStringLiteral("No audio output: no sound system or sound card was found."));
    QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(speaker.unavailableReason(), QStringLiteral("No audio output: no sound system or sound card was found."));
}

void TestSpeechEngine::soundSystemNotAnswering()
{
    const QString socketPath = dir_.filePath(QStringLiteral("silent-server"));
    SilentServer silent(socketPath);
    QVERIFY(silent.isListening());
    qputenv("PULSE_SERVER", ("unix:" + socketPath).toLocal8Bit());
    QElapsedTimer asked;
    asked.start();
    {
        speech::EspeakSpeaker speaker;
        QCOMPARE(speaker.unavailableReason(), QStringLiteral("No audio output: the sound system did not answer."));
        QVERIFY2(asked.elapsed() < 1500, qPrintable(QString::number(asked.elapsed())));
        // Asked again, as each opening of the menu does, it no longer waits.
        QElapsedTimer again;
        again.start();
        QCOMPARE(speaker.unavailableReason(), QStringLiteral("No audio output: the sound system did not answer."));
        QVERIFY2(again.elapsed() < 100, qPrintable(QString::number(again.elapsed())));
        speaker.say(speech::callPhrase(12));
        speaker.stop();
        QVERIFY(!speaker.isSpeaking());
    }
    // The speaker goes without waiting for its thread, which the sound system still holds.
    QVERIFY2(asked.elapsed() < 2500, qPrintable(QString::number(asked.elapsed())));
}

void TestSpeechEngine::programEndWaitsForTheSpeechThread_data()
{
    QTest::addColumn<int>("answerMs"); // -1: never
    QTest::newRow("the sound system answers after 1.5 s") << 1500;
    QTest::newRow("the sound system never answers") << -1;
}

// The program ends while a call is being said and the sound system holds the speech thread:
// the thread never runs inside a library that is being torn down.
void TestSpeechEngine::programEndWaitsForTheSpeechThread()
{
    QFETCH(int, answerMs);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SLOW_SOUND_ANSWER_MS"), QString::number(answerMs));
    child.setProcessEnvironment(environment);
    QElapsedTimer ran;
    ran.start();
    child.start(QStringLiteral(BINGO_SPEECH_EXIT_CHILD), {QStringLiteral(BINGO_SLOW_SOUND_LIBRARY)});
    QVERIFY(child.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(errors));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("speaker gone\n"));
    QVERIFY2(!errors.contains(QStringLiteral("torn down with a call inside")), qPrintable(errors));
    // A sound system that never answers holds the end a few seconds at most.
    QVERIFY2(ran.elapsed() < 8000, qPrintable(QString::number(ran.elapsed())));
}

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speech_engine.moc"
