// The automatic caller on a fake clock: when calls come, pausing, holding and waiting for speech.
#include "autocall/auto_caller.h"
#include "autocall/fake_clock.h"
#include "speech/recording_speaker.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using autocall::AutoCaller;
using Hold = AutoCaller::Hold;

namespace {

// A caller on a fake clock that notes the time of every call, in milliseconds since the rig was made.
struct Rig {
    // Each callDue is stamped with the rig's elapsed time, so tests compare call times as plain
    // millisecond lists starting from zero.
    Rig()
    {
        QObject::connect(&caller, &AutoCaller::callDue, [this] { calls << elapsed(); });
    }
    // Elapsed time is measured from when the rig was made, so tests do not depend on the fake
    // clock's starting value.
    qint64 elapsed() const { return clock.now() - start; }
    // Targets are absolute rig times and are turned into a step from the current time. For
    // example, at 4500 a call to advanceTo(200000) advances the clock by 195500.
    void advanceTo(qint64 ms) { clock.advance(ms - elapsed()); }

    // The declaration order matters: members are built in this order, so start reads an already
    // built clock and the caller is given a clock that already exists.
    FakeClock clock;
    const qint64 start = clock.now();
    AutoCaller caller{&clock};
    QList<qint64> calls;
};

// Returns the times from+step up to from+count*step. For example, every(5000, 2) gives {5000,
// 10000}.
QList<qint64> every(qint64 step, int count, qint64 from = 0)
{
    QList<qint64> times;
    for (int i = 1; i <= count; ++i)
        times << from + i * step;
    return times;
}

} // namespace

// Each slot with a _data partner is run once per row that its _data slot adds.
class TestAutoCall : public QObject {
    Q_OBJECT
private slots:
    void intervalLimits_data();
    void intervalLimits();
    void callsEveryInterval_data();
    void callsEveryInterval();
    void countdownShowsWholeSecondsLeft();
    void pauseStopsTheCountdownAtOnce();
    void eachHoldStopsCalling_data();
    void eachHoldStopsCalling();
    void overlappingHoldsAllMustGo();
    void startWhileHeldWaitsForRelease();
    void stopFromTheCallEndsCalling();
    void stopEndsPauseButKeepsHolds();
    void intervalChangeCountsFromTheLastCall_data();
    void intervalChangeCountsFromTheLastCall();
    void callByOtherMeansRestartsCountdown();
    void dueCallWaitsForSpeech();
    void speechShorterThanIntervalKeepsThePace();
    void speechSwitchedOffReleasesWaitingCall();
    void realClockCalls();
};

// Requested intervals in seconds, paired with the value the caller keeps; the kept value stays
// within 5 to 60.
void TestAutoCall::intervalLimits_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("interval");
    QTest::newRow("below") << 1 << 5;
    QTest::newRow("shortest") << 5 << 5;
    QTest::newRow("between") << 23 << 23;
    QTest::newRow("longest") << 60 << 60;
    QTest::newRow("above") << 300 << 60;
}

void TestAutoCall::intervalLimits()
{
    QFETCH(int, asked);
    QFETCH(int, interval);
    Rig rig;
    // Before any setInterval the caller uses 15 seconds.
    QCOMPARE(rig.caller.interval(), 15);
    rig.caller.setInterval(asked);
    QCOMPARE(rig.caller.interval(), interval);
}

void TestAutoCall::callsEveryInterval_data()
{
    QTest::addColumn<int>("interval");
    // A 0 here means the default interval is kept, because the if below skips setInterval.
    QTest::newRow("default") << 0;
    QTest::newRow("5 s") << 5;
    QTest::newRow("60 s") << 60;
}

void TestAutoCall::callsEveryInterval()
{
    QFETCH(int, interval);
    Rig rig;
    if (interval)
        rig.caller.setInterval(interval);
    const qint64 step = rig.caller.interval() * 1000;
    // Time passes for five intervals before start, so the calls must count from start and not from
    // the rig's creation. Starting at 5*step, the calls fall at 6*step through 10*step.
    rig.advanceTo(5 * step);
    QVERIFY2(rig.calls.isEmpty(), "no call before start");
    rig.caller.start();
    QVERIFY(rig.caller.isRunning());
    rig.advanceTo(6 * step - 1);
    QVERIFY2(rig.calls.isEmpty(), "the first call comes one interval after start");
    rig.advanceTo(10 * step);
    QCOMPARE(rig.calls, every(step, 5, 5 * step));
}

void TestAutoCall::countdownShowsWholeSecondsLeft()
{
    Rig rig;
    rig.caller.setInterval(5);
    QSignalSpy shown(&rig.caller, &AutoCaller::secondsLeftChanged);
    rig.caller.start();
    QCOMPARE(rig.caller.secondsLeft(), 5);
    // The count is rounded up to whole seconds: with 4001 ms left it still shows 5, and at exactly
    // 4000 ms left it shows 4.
    rig.advanceTo(999);
    QCOMPARE(rig.caller.secondsLeft(), 5);
    rig.advanceTo(1000);
    QCOMPARE(rig.caller.secondsLeft(), 4);
    rig.advanceTo(10000);
    QList<int> values;
    for (const QList<QVariant> &signal : shown)
        values << signal.at(0).toInt();
    // One signal per change: 5 at start, one per second down to 1, then back to 5 at each call at
    // 5000 and 10000, giving eleven values.
    QCOMPARE(values, (QList<int>{5, 4, 3, 2, 1, 5, 4, 3, 2, 1, 5}));
    QCOMPARE(rig.calls, every(5000, 2));
    rig.caller.stop();
    // After stop, no countdown is shown.
    QCOMPARE(rig.caller.secondsLeft(), 0);
}

void TestAutoCall::pauseStopsTheCountdownAtOnce()
{
    Rig rig;
    QSignalSpy state(&rig.caller, &AutoCaller::stateChanged);
    rig.caller.start();
    rig.advanceTo(4500);
    // Only the signals caused by pause and resume are counted.
    state.clear();
    rig.caller.pause();
    QVERIFY(rig.caller.isPaused());
    QVERIFY(!rig.caller.isCounting());
    QCOMPARE(state.count(), 1);
    // The 10.5 s left at 4500 ms are shown rounded up as 11.
    QCOMPARE(rig.caller.secondsLeft(), 11);
    QVERIFY2(!rig.clock.pendingWake(), "nothing left to wake a paused caller");
    rig.advanceTo(200000);
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.caller.secondsLeft(), 11);
    rig.caller.resume();
    QVERIFY(!rig.caller.isPaused());
    QCOMPARE(state.count(), 2);
    // The 10.5 s left at the pause are counted from the resume.
    rig.advanceTo(210499);
    QVERIFY(rig.calls.isEmpty());
    rig.advanceTo(240499);
    // The first call comes 10.5 s after the resume at 200000. The next comes a full 15 s after
    // that.
    QCOMPARE(rig.calls, (QList<qint64>{210500, 225500}));
}

void TestAutoCall::eachHoldStopsCalling_data()
{
    QTest::addColumn<Hold>("reason");
    QTest::newRow("card check") << Hold::CardCheck;
    QTest::newRow("print") << Hold::Print;
    QTest::newRow("withdrawal question") << Hold::WithdrawalQuestion;
}

void TestAutoCall::eachHoldStopsCalling()
{
    QFETCH(Hold, reason);
    Rig rig;
    rig.caller.start();
    // Held one millisecond before the call is due: no call comes while it lasts.
    rig.advanceTo(14999);
    rig.caller.hold(reason);
    QCOMPARE(rig.caller.holds(), AutoCaller::Holds(reason));
    QVERIFY(!rig.caller.isCounting());
    QVERIFY2(!rig.caller.isPaused(), "a hold is not the caller's pause");
    rig.advanceTo(100000);
    QVERIFY(rig.calls.isEmpty());
    QCOMPARE(rig.caller.secondsLeft(), 1);
    rig.caller.release(reason);
    QVERIFY(rig.caller.isCounting());
    rig.advanceTo(100001);
    QCOMPARE(rig.calls, QList<qint64>{100001});
}

void TestAutoCall::overlappingHoldsAllMustGo()
{
    Rig rig;
    rig.caller.start();
    rig.advanceTo(5000);
    rig.caller.hold(Hold::CardCheck);
    rig.advanceTo(6000);
    rig.caller.hold(Hold::Print);
    // A second hold for the same reason does not stack: the single release of Print further down
    // clears it.
    rig.caller.hold(Hold::Print);
    rig.caller.release(Hold::CardCheck);
    // Pausing and resuming while held still leaves the caller not counting, so the remaining 10 s
    // stay frozen.
    rig.caller.pause();
    rig.advanceTo(50000);
    rig.caller.hold(Hold::WithdrawalQuestion);
    rig.caller.release(Hold::Print);
    rig.caller.resume();
    rig.advanceTo(90000);
    QVERIFY2(rig.calls.isEmpty(), "the withdrawal question still holds it");
    QCOMPARE(rig.caller.holds(), AutoCaller::Holds(Hold::WithdrawalQuestion));
    rig.caller.release(Hold::WithdrawalQuestion);
    // Releasing a reason that is no longer held must not disturb the countdown.
    rig.caller.release(Hold::WithdrawalQuestion);
    QVERIFY(rig.caller.isCounting());
    // 5 s were counted before the first hold; 10 s are left.
    rig.advanceTo(100000);
    QCOMPARE(rig.calls, QList<qint64>{100000});
}

void TestAutoCall::startWhileHeldWaitsForRelease()
{
    Rig rig;
    rig.caller.hold(Hold::CardCheck);
    // Start while held marks the caller running but leaves the full 15 s uncounted. The call comes
    // 15 s after release, at 75000.
    rig.caller.start();
    QVERIFY(rig.caller.isRunning());
    QVERIFY(!rig.caller.isCounting());
    QCOMPARE(rig.caller.secondsLeft(), 15);
    rig.advanceTo(60000);
    rig.caller.release(Hold::CardCheck);
    rig.advanceTo(80000);
    QCOMPARE(rig.calls, QList<qint64>{75000});
}

void TestAutoCall::stopFromTheCallEndsCalling()
{
    // The window stops automatic calling when the last number has been called.
    Rig rig;
    rig.caller.setInterval(5);
    // This slot is connected after the rig's recording slot, and Qt calls slots in connection
    // order. So calls already holds 75 entries on the 75th call, which comes at 75 * 5000 =
    // 375000.
    QObject::connect(&rig.caller, &AutoCaller::callDue, &rig.caller, [&rig] {
        if (rig.calls.size() == 75)
            rig.caller.stop();
    });
    rig.caller.start();
    rig.advanceTo(2000000);
    QCOMPARE(rig.calls.size(), 75);
    QCOMPARE(rig.calls.last(), 375000);
    QVERIFY(!rig.caller.isRunning());
    QCOMPARE(rig.caller.secondsLeft(), 0);
    // After stop, no wake stays scheduled on the clock.
    QVERIFY(!rig.clock.pendingWake());
}

void TestAutoCall::stopEndsPauseButKeepsHolds()
{
    Rig rig;
    rig.caller.start();
    rig.caller.pause();
    rig.caller.hold(Hold::Print);
    // stop clears the pause but keeps the Print hold. After release, a fresh start counts a full
    // 15 s from 0.
    rig.caller.stop();
    QVERIFY(!rig.caller.isPaused());
    QCOMPARE(rig.caller.holds(), AutoCaller::Holds(Hold::Print));
    rig.caller.release(Hold::Print);
    rig.caller.start();
    rig.advanceTo(15000);
    QCOMPARE(rig.calls, QList<qint64>{15000});
}

void TestAutoCall::intervalChangeCountsFromTheLastCall_data()
{
    QTest::addColumn<int>("changedAt");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<qint64>>("calls");
    // The new interval counts from the last call, or from start. Shorter: 10 s from 0 gives 10000.
    // Longer: 25000. Already passed: 5 s from 0 is over by 12000, so the call comes at once. After
    // a call: 5 s from the call at 15000 gives 20000.
    QTest::newRow("shorter") << 4000 << 10 << QList<qint64>{10000, 20000, 30000};
    QTest::newRow("longer") << 4000 << 25 << QList<qint64>{25000};
    QTest::newRow("already passed: at once") << 12000 << 5 << QList<qint64>{12000, 17000, 22000, 27000};
    QTest::newRow("after a call") << 16000 << 5 << QList<qint64>{15000, 20000, 25000, 30000};
}

void TestAutoCall::intervalChangeCountsFromTheLastCall()
{
    QFETCH(int, changedAt);
    QFETCH(int, interval);
    QFETCH(QList<qint64>, calls);
    Rig rig;
    rig.caller.start();
    rig.advanceTo(changedAt);
    rig.caller.setInterval(interval);
    rig.advanceTo(30000);
    QCOMPARE(rig.calls, calls);
}

void TestAutoCall::callByOtherMeansRestartsCountdown()
{
    Rig rig;
    // callMade while stopped neither starts calling nor emits callDue.
    rig.caller.callMade();
    QVERIFY2(!rig.caller.isRunning(), "a call by hand does not start automatic calling");
    rig.caller.start();
    rig.advanceTo(10000);
    // A call made at 10000 restarts the full 15 s, so the next call moves from 15000 to 25000.
    rig.caller.callMade();
    QCOMPARE(rig.caller.secondsLeft(), 15);
    rig.advanceTo(40000);
    QCOMPARE(rig.calls, (QList<qint64>{25000, 40000}));
}

void TestAutoCall::dueCallWaitsForSpeech()
{
    Rig rig;
    RecordingSpeaker speaker;
    rig.caller.setSpeaker(&speaker);
    rig.caller.setInterval(5);
    // Each call starts speech, which lasts until finishSpeaking. The speaker is the connection's
    // context object.
    QObject::connect(&rig.caller, &AutoCaller::callDue, &speaker, [&] { speaker.say(QStringLiteral("B, 12")); });
    rig.caller.start();
    rig.advanceTo(5000);
    QCOMPARE(rig.calls, QList<qint64>{5000});
    // Still speaking when the next call falls due: it waits, showing 0.
    rig.advanceTo(12000);
    QCOMPARE(rig.calls, QList<qint64>{5000});
    QVERIFY(rig.caller.isWaitingForSpeech());
    QCOMPARE(rig.caller.secondsLeft(), 0);
    speaker.finishSpeaking();
    // The waiting call comes the moment speech ends. The next countdown runs 5 s from 12000, not
    // from 10000 when the call fell due.
    QCOMPARE(rig.calls, (QList<qint64>{5000, 12000}));
    QVERIFY(!rig.caller.isWaitingForSpeech());
    QCOMPARE(rig.caller.secondsLeft(), 5);
    // A pause while waiting: the call comes on resume, and only once speech is over.
    rig.advanceTo(17000);
    rig.caller.pause();
    // Speech ends during the pause, so nothing is called until resume. Then the overdue call at
    // 17000 comes at once, at 20000.
    speaker.finishSpeaking();
    QCOMPARE(rig.calls.size(), 2);
    rig.advanceTo(20000);
    rig.caller.resume();
    QCOMPARE(rig.calls, (QList<qint64>{5000, 12000, 20000}));
}

void TestAutoCall::speechShorterThanIntervalKeepsThePace()
{
    Rig rig;
    RecordingSpeaker speaker;
    rig.caller.setSpeaker(&speaker);
    QObject::connect(&rig.caller, &AutoCaller::callDue, &speaker, [&] { speaker.say(QStringLiteral("B, 12")); });
    rig.caller.start();
    for (int call = 1; call <= 4; ++call) {
        // Each speech ends 1.3 s after its call, before the next one falls due. The calls stay on
        // the 15 s grid because the countdown runs from the call, not from the end of speech.
        rig.advanceTo(call * 15000 + 1300);
        speaker.finishSpeaking();
    }
    QCOMPARE(rig.calls, every(15000, 4));
    QCOMPARE(speaker.said.size(), 4);
}

void TestAutoCall::speechSwitchedOffReleasesWaitingCall()
{
    Rig rig;
    auto speaker = std::make_unique<RecordingSpeaker>();
    rig.caller.setSpeaker(speaker.get());
    // Speech already running at start makes the first due call, at 15000, wait.
    speaker->say(QStringLiteral("B, 12"));
    rig.caller.start();
    rig.advanceTo(20000);
    QVERIFY(rig.caller.isWaitingForSpeech());
    // Detaching the speaker releases the waiting call at once, at 20000.
    rig.caller.setSpeaker(nullptr);
    QCOMPARE(rig.calls, QList<qint64>{20000});
    // A speaker that goes away no longer holds calls.
    rig.caller.setSpeaker(speaker.get());
    speaker->say(QStringLiteral("B, 12"));
    // The speaker is destroyed while still speaking. The next call still comes 15 s after the
    // previous one, at 35000.
    speaker.reset();
    rig.advanceTo(35000);
    QCOMPARE(rig.calls, (QList<qint64>{20000, 35000}));
}

void TestAutoCall::realClockCalls()
{
    // The machine's clock: the shortest interval, one call, on time.
    AutoCaller caller;
    caller.setInterval(AutoCaller::kMinInterval);
    QSignalSpy calls(&caller, &AutoCaller::callDue);
    QElapsedTimer elapsed;
    elapsed.start();
    caller.start();
    // wait spins the event loop for up to 7 s so that the real timer can fire.
    QVERIFY(calls.wait(7000));
    // The call must come between 5000 and 5500 ms after start. The failure message shows the
    // measured time.
    QVERIFY2(elapsed.elapsed() >= 5000 && elapsed.elapsed() < 5500, qPrintable(QString::number(elapsed.elapsed())));
    // Right after the call the countdown has already restarted at the full 5 s.
    QCOMPARE(caller.secondsLeft(), 5);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestAutoCall)
#include "tst_autocall.moc"
