// The real speaker into a sound server of the test's own: what comes out of the null sink.
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"
#include "speech/private_sound_server.h"
#include "speech/sound_checks.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The recording is measured at the private server's own rate, so the millisecond stretches match
// what the sink played.
constexpr int kRate = PrivateSoundServer::kSampleRate;

// Milliseconds from the first to the last sound.
int soundingSpan(const QList<QPair<int, int>> &stretches)
{
    // For stretches (100, 400) and (600, 1100) this gives 1000 ms: pauses inside count, and
    // silence before the first or after the last does not. An empty list gives 0, so a failed
    // recording fails every range check.
    return stretches.isEmpty() ? 0 : stretches.last().second - stretches.first().first;
}

} // namespace

// One private sound server serves the whole test case. Each test makes its own EspeakSpeaker and
// requires an empty unavailable reason before anything is recorded.
class TestSpeechOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void speaksACall_data();
    void speaksACall();
    void newCallCutsOffTheOld();
    void stopSilencesAtOnce();

private:
    // Says the phrase into a fresh recording and waits for the end; the sound's stretches.
    QList<QPair<int, int>> record(speech::Speaker &speaker, const QString &phrase);

    PrivateSoundServer server_;
    QElapsedTimer clock_;
};

void TestSpeechOutput::initTestCase()
{
    // This runs once before any speaker exists, so every speaker made later in these tests has
    // this server to talk to.
    server_.useFromThisProcess();
    QVERIFY2(server_.start(), qPrintable(server_.diagnostics()));
    clock_.start();
    server_.setTimer(&clock_);
}

QList<QPair<int, int>> TestSpeechOutput::record(speech::Speaker &speaker, const QString &phrase)
{
    // The spy exists before say() is called, so a finished signal raised early is not lost. A 5 s
    // timeout returns an empty list, which makes the caller's checks fail instead of hanging.
    QSignalSpy finished(&speaker, &speech::Speaker::finished);
    server_.startRecording();
    speaker.say(phrase);
    if (!finished.wait(5000))
        return {};
    // What is still on its way through the sink's short buffers.
    QTest::qWait(150);
    return soundingStretches(server_.recording(), kRate);
}

void TestSpeechOutput::speaksACall_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("O, 75") << 75;
}

void TestSpeechOutput::speaksACall()
{
    QFETCH(int, n);
    speech::EspeakSpeaker speaker;
    QCOMPARE(speaker.unavailableReason(), QString());
    const auto normal = record(speaker, speech::callPhrase(n));
    QVERIFY2(normal.size() >= 2, "the letter, then the number");
    // Between 600 and 1500 ms overall. A pause of at least 120 ms shows that the gap between
    // letter and number survives the trip through the sound server.
    QVERIFY2(soundingSpan(normal) >= 600 && soundingSpan(normal) <= 1500,
             qPrintable(QString::number(soundingSpan(normal))));
    QVERIFY2(longestPause(normal) >= 120, qPrintable(QString::number(longestPause(normal))));
    QVERIFY(!speaker.isSpeaking());
    speaker.setRate(speech::Rate::Slow);
    const auto slow = record(speaker, speech::callPhrase(n));
    // More than a quarter longer: a normal span of 1000 ms needs a slow span above 1250.
    QVERIFY2(soundingSpan(slow) > soundingSpan(normal) * 5 / 4, qPrintable(QString::number(soundingSpan(slow))));
}

void TestSpeechOutput::newCallCutsOffTheOld()
{
    speech::EspeakSpeaker speaker;
    QCOMPARE(speaker.unavailableReason(), QString());
    // The two calls, each said to its end, set the time that an interrupted pair must beat by more
    // than 400 ms.
    const int wholeSpan =
        soundingSpan(record(speaker, speech::callPhrase(75))) + soundingSpan(record(speaker, speech::callPhrase(1)));
    QSignalSpy finished(&speaker, &speech::Speaker::finished);
    server_.startRecording();
    speaker.say(speech::callPhrase(75));
    // It waits until the server hears O 75, so the second call cuts off speech already sounding
    // and not a phrase still being synthesised.
    QTRY_VERIFY_WITH_TIMEOUT(server_.firstSoundAt() >= 0, 3000);
    speaker.say(speech::callPhrase(1));
    // The new call takes over at once instead of leaving the speaker idle.
    QVERIFY(speaker.isSpeaking());
    QVERIFY(finished.wait(5000));
    QTest::qWait(300);
    // The extra 300 ms gives a late signal time to arrive; a count of exactly one means the
    // cut-off phrase raised no finished of its own.
    QCOMPARE(finished.count(), 1);
    const auto both = soundingStretches(server_.recording(), kRate);
    QVERIFY2(soundingSpan(both) < wholeSpan - 400,
             qPrintable(QStringLiteral("%1 of %2 ms").arg(soundingSpan(both)).arg(wholeSpan)));
}

void TestSpeechOutput::stopSilencesAtOnce()
{
    speech::EspeakSpeaker speaker;
    QCOMPARE(speaker.unavailableReason(), QString());
    QSignalSpy finished(&speaker, &speech::Speaker::finished);
    server_.startRecording();
    speaker.say(speech::callPhrase(75));
    QTRY_VERIFY_WITH_TIMEOUT(server_.firstSoundAt() >= 0, 3000);
    QTest::qWait(200);
    speaker.stop();
    // stop() signals finished before it returns, with no waiting at all.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!speaker.isSpeaking());
    // The recording's sample count at the moment of the stop; kRate / 10 samples past it is the
    // 100 ms margin, and std::min keeps that start inside the recording.
    const qsizetype stoppedAt = qsizetype(server_.recording().size());
    QTest::qWait(800);
    const std::vector<qint16> samples = server_.recording();
    // Allow 100 ms for the pieces already in the sound server's buffers.
    const std::vector<qint16> after(
        samples.begin() + std::min<qsizetype>(qsizetype(samples.size()), stoppedAt + kRate / 10), samples.end());
    // At least half a second must remain past the margin, so a short tail cannot pass the silence
    // check by being empty.
    QVERIFY2(after.size() > size_t(kRate / 2), "recorded on after the stop");
    QVERIFY2(soundingStretches(after, kRate).isEmpty(), "silent after the stop");
}

QTEST_GUILESS_MAIN(TestSpeechOutput)
#include "tst_speech_output.moc"
