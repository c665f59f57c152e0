// Speech and automatic calling through the caller's window: "Speak Calls" with a recording
// speaker, "Call Automatically" on a fake clock, its pauses and its holds.
#include "audience/audience_display.h"
#include "autocall/fake_clock.h"
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "cards/sheet_layout.h"
#include "design/application.h"
#include "game/auto_call_items.h"
#include "game/game_menu.h"
#include "game/speech_items.h"
#include "popup/splash_message.h"
#include "speech/phrases.h"
#include "speech/recording_speaker.h"
#include "support/audience_checks.h"
#include "support/board_checks.h"
#include "support/game_driver.h"
#include "support/game_fakes.h"
#include "support/modal_answer.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using board_checks::Game;

namespace {

const QString kNoNumbersLeft = QStringLiteral("No Numbers Left - Start New Game");
// Times are in milliseconds. The fake clock and advanceTo take milliseconds, so 15 * kSecond is
// the default 15-second interval.
constexpr qint64 kSecond = 1000;
// Long enough for several calls, were any allowed.
constexpr qint64 kLongWait = 100 * kSecond;

// The state of every item of the Game menu and its submenus, for "nothing else changed".
QStringList itemStates(const QMenu *menu)
{
    // One line per action in menu order, with a submenu's items following the action that opens
    // it. A comparison therefore also catches items that moved, not only items that changed.
    QStringList states;
    for (const QAction *item : menu->actions()) {
        states << QStringLiteral("%1 enabled %2 checked %3 tip '%4'")
                      .arg(item->text())
                      .arg(item->isEnabled())
                      .arg(item->isChecked())
                      .arg(item->toolTip());
        if (item->menu())
            states << itemStates(item->menu());
    }
    return states;
}

// Matches the exact text "N seconds" in the interval submenu and returns nullptr when no such item
// exists. The tests dereference the result at once, so only intervals the menu offers may be asked
// for.
QAction *intervalItem(const AutoCallItems &control, int seconds)
{
    for (QAction *item : control.intervalMenu()->actions()) {
        if (item->text() == QStringLiteral("%1 seconds").arg(seconds))
            return item;
    }
    return nullptr;
}

} // namespace

// The fakes' members (clock, speaker, speakersMade, unavailable) are the test's own.
class TestGameVoice : public QObject, private GameFakes {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void cleanup();

    void speechBuiltOnFirstUse();
    void speaksEveryCall_data();
    void speaksEveryCall();
    void silentWhenOff();
    void rateItems();
    void speakerThatCannotSpeak();

    void callsAtTheRightTicks_data();
    void callsAtTheRightTicks();
    void intervalChangedWhileCalling();
    void pauseAndResume_data();
    void pauseAndResume();
    void pauseItemShowsSecondsLeft();
    void stopsAfterTheLastNumber();
    void holds_data();
    void holds();
    void aClearedBoardStopsCalling_data();
    void aClearedBoardStopsCalling();
    void nextCallWaitsForSpeech();
    void audienceShowsCountdownAndPaused();

private:
    frmBingo &fresh();
    void switchSpeechOn();
    // Reads through the current window, so it is only usable after fresh().
    AutoCallItems &autoCalling() const { return window->game().autoCalling(); }
    int presses() const { return static_cast<int>(pressed->count()); }
    // Targets are offsets from start, not steps. Standing at start+10000, advanceTo(15000)
    // advances the clock by 5000, so a test can write its timeline as absolute times.
    void advanceTo(qint64 ms) { clock->advance(ms - (clock->now() - start)); }

    std::unique_ptr<frmBingo> window;
    std::unique_ptr<QSignalSpy> pressed;
    // pushNumber queues the number that the next Get Number press draws; exhausted() tells whether
    // every queued number was used.
    ScriptedRandom random;
    qint64 start = 0;
};

// Runs after every test function. The spy goes before the window whose button it watches. The
// fakes are then put back so that the next test's speakersMade count starts at zero and no
// unavailable text carries over. The splash popup is unloaded through a static call, so it would
// otherwise outlive the window.
void TestGameVoice::cleanup()
{
    pressed.reset();
    window.reset();
    clock.reset();
    speaker = nullptr;
    speakersMade = 0;
    unavailable.clear();
    modSplashMessage::UnloadPopup();
}

// A window whose speech is a recording speaker and whose automatic caller runs on a fake clock;
// `start` is the clock's time when it was made.
frmBingo &TestGameVoice::fresh()
{
    // A new ScriptedRandom drops any numbers a previous test queued but never drew. The clock is
    // made before freshWindow so that the window is built with the seams that hold this clock, and
    // start is this clock's time at that moment.
    random = ScriptedRandom();
    clock = std::make_unique<FakeClock>();
    start = clock->now();
    window = game_driver::freshWindow(random, seams());
    // Counts every click of Get Number, whether by hand or by the automatic caller, which is what
    // presses() reports.
    pressed = std::make_unique<QSignalSpy>(window->cmdGenerateNumber(), &QPushButton::clicked);
    return *window;
}

// QVERIFY returns only from this helper, so a failure here marks the test failed but lets the
// caller run on. The fake sets speaker when the window makes one.
void TestGameVoice::switchSpeechOn()
{
    window->game().speech().speakItem()->trigger();
    QVERIFY(window->game().speech().speakItem()->isChecked());
    QVERIFY(speaker);
}

// Calls, a withdrawal and a rate choice made before speech is switched on must not build a
// speaker. Switching off drops the active speaker, and switching on again reuses the one already
// made.
void TestGameVoice::speechBuiltOnFirstUse()
{
    frmBingo &w = fresh();
    game_driver::play(w, random, QStringLiteral("G12 H40"));
    QVERIFY(game_driver::withdraw(w, QMessageBox::Yes).asked);
    w.game().speech().slowItem()->trigger();
    QCOMPARE(speakersMade, 0);
    switchSpeechOn();
    QCOMPARE(speakersMade, 1);
    w.game().speech().speakItem()->trigger();
    QVERIFY(!w.game().speech().activeSpeaker());
    w.game().speech().speakItem()->trigger();
    QCOMPARE(speakersMade, 1); // the same engine, not loaded again
    QCOMPARE(w.game().speech().activeSpeaker(), speaker);
}

void TestGameVoice::speaksEveryCall_data()
{
    // Steps are space-separated: G<n> presses Get Number drawing n, H<n> calls n by hand, W
    // answers a withdrawal Yes and w answers No.
    QTest::addColumn<QString>("steps"); // calls as in game_driver::play, W a withdrawal answered Yes
    QTest::addColumn<QStringList>("said");
    QTest::newRow("Get Number") << "G12" << QStringList{speech::callPhrase(12)};
    QTest::newRow("hand call") << "H75" << QStringList{speech::callPhrase(75)};
    QTest::newRow("a withdrawal") << "H12 W" << QStringList{speech::callPhrase(12), "B 12 withdrawn"};
    // Answered No, nothing is withdrawn, so only the call itself is said.
    QTest::newRow("withdrawal answered No") << "H12 w" << QStringList{speech::callPhrase(12)};
    QTest::newRow("a game") << "G3 H31 G60 W G61"
                            << QStringList{speech::callPhrase(3), speech::callPhrase(31), speech::callPhrase(60),
                                           "G 60 withdrawn", speech::callPhrase(61)};
}

void TestGameVoice::speaksEveryCall()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, said);
    frmBingo &w = fresh();
    switchSpeechOn();
    // W and w are handled here; every other step goes to game_driver::play.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("W") || step == QLatin1String("w"))
            QVERIFY(game_driver::withdraw(w, step == QLatin1String("W") ? QMessageBox::Yes : QMessageBox::No).asked);
        else
            game_driver::play(w, random, step);
    }
    // The whole list is compared, so any extra, missing or reordered phrase fails the row.
    QCOMPARE(speaker->said, said);
}

void TestGameVoice::silentWhenOff()
{
    frmBingo &w = fresh();
    switchSpeechOn();
    game_driver::handCall(w, 7);
    // The fake stays speaking until finishSpeaking, so switching off during the phrase must stop
    // it.
    QVERIFY(speaker->speaking);
    w.game().speech().speakItem()->trigger();
    QCOMPARE(speaker->stops, 1);
    QVERIFY(!speaker->speaking); // cut off at once
    game_driver::play(w, random, QStringLiteral("G8 H9"));
    QVERIFY(game_driver::withdraw(w, QMessageBox::Yes).asked);
    // Only the phrase said before switching off is recorded; the calls and the withdrawal after it
    // add nothing.
    QCOMPARE(speaker->said, QStringList{speech::callPhrase(7)});
}

// A rate chosen before any speaker exists must be applied when the speaker is built. Later choices
// reach the live speaker, and Slow and Normal exclude each other.
void TestGameVoice::rateItems()
{
    frmBingo &w = fresh();
    SpeechItems &speech = w.game().speech();
    speech.slowItem()->trigger();
    switchSpeechOn();
    QCOMPARE(speaker->rate, speech::Rate::Slow);
    speech.normalItem()->trigger();
    QCOMPARE(speaker->rate, speech::Rate::Normal);
    QVERIFY(!speech.slowItem()->isChecked());
    speech.slowItem()->trigger();
    QCOMPARE(speaker->rate, speech::Rate::Slow);
    QVERIFY(speech.slowItem()->isChecked());
}

// A speaker that cannot speak switches the item and the voice rate off for good, and the caller
// is told why at once, in a message that does not stop the game; nothing else in the window changes.
void TestGameVoice::speakerThatCannotSpeak()
{
    frmBingo &w = fresh();
    // Set before the item is triggered, so the speaker the window makes reports this text as the
    // reason it cannot speak.
    unavailable = QStringLiteral("No speech engine is installed.");
    // Two calls give the board a state to compare. One more hand call later must bring the count
    // to 3.
    game_driver::play(w, random, QStringLiteral("G12 H40"));
    QAction *speak = w.game().speech().speakItem();
    const Game game(w);
    // Every other item of the Game menu, as it stands.
    QAction *rate = w.game().speech().rateMenu()->menuAction();
    // Drops lines beginning with the speak item's or rate menu's text followed by a space. The
    // rate submenu's own items keep their lines, so they must not change either.
    const auto others = [&w, speak, rate] {
        QStringList states = itemStates(w.game().menu());
        states.removeIf([speak, rate](const QString &state) {
            return state.startsWith(speak->text() + QLatin1Char(' '))
                   || state.startsWith(rate->text() + QLatin1Char(' '));
        });
        return states;
    };
    const QStringList othersBefore = others();
    QSignalSpy switched(&w.game().speech(), &SpeechItems::switched);

    speak->trigger();

    QCOMPARE(speakersMade, 1);
    QVERIFY(!speak->isChecked());
    QVERIFY(!speak->isEnabled());
    QCOMPARE(speak->toolTip(), unavailable);
    QCOMPARE(speak->statusTip(), unavailable);
    QVERIFY(!rate->isEnabled());
    // The message is looked for as a child of the window, and it must be shown without being
    // modal.
    const QList<QMessageBox *> told = w.findChildren<QMessageBox *>();
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0]->isVisible());
    QVERIFY(!told[0]->isModal());
    QCOMPARE(told[0]->text(), unavailable);
    QVERIFY(!w.game().speech().activeSpeaker());
    QCOMPARE(switched.count(), 0);
    QCOMPARE(others(), othersBefore);
    QVERIFY(Game(w) == game);
    QVERIFY(!modSplashMessage::Popup());
    // The game goes on while the message is up: a hand call still lands.
    game_driver::handCall(w, 5);
    QCOMPARE(w.board().callCount(), 3);
    // Said once: a second try tells nothing more.
    told[0]->close();
    // Flushes deferred deletions so that a box deleted later on closing is gone before
    // findChildren looks again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    speak->trigger();
    QVERIFY(w.findChildren<QMessageBox *>().isEmpty());
    QCOMPARE(speakersMade, 1);
}

void TestGameVoice::callsAtTheRightTicks_data()
{
    // A zero leaves the default interval alone. The seconds column is the item expected to be
    // checked and the spacing between calls.
    QTest::addColumn<int>("interval"); // 0: the default, not chosen
    QTest::addColumn<int>("seconds");
    QTest::newRow("default") << 0 << 15;
    QTest::newRow("5 seconds") << 5 << 5;
    QTest::newRow("30 seconds") << 30 << 30;
    QTest::newRow("60 seconds") << 60 << 60;
}

// A call every interval, each one a press of Get Number.
void TestGameVoice::callsAtTheRightTicks()
{
    QFETCH(int, interval);
    QFETCH(int, seconds);
    frmBingo &w = fresh();
    if (interval)
        intervalItem(autoCalling(), interval)->trigger();
    // In the default row this proves that 15 seconds is the item checked from the start.
    QVERIFY(intervalItem(autoCalling(), seconds)->isChecked());
    const QList<int> numbers{12, 70, 33, 48};
    for (int n : numbers)
        random.pushNumber(n);
    autoCalling().callItem()->trigger();
    QVERIFY(autoCalling().isRunning());

    // For the 5-second row, step is 5000: before the second call, 9999 ms shows one press and
    // 10000 ms shows two.
    const qint64 step = seconds * kSecond;
    for (int call = 1; call <= numbers.size(); ++call) {
        advanceTo(call * step - 1);
        QCOMPARE(presses(), call - 1);
        advanceTo(call * step);
        QCOMPARE(presses(), call);
        QCOMPARE(w.board().callCount(), call);
        QCOMPARE(w.board().lastCall(), numbers[call - 1]);
    }
    // All four queued numbers were drawn, with no draw beyond them.
    QVERIFY(random.exhausted());
    // Switching calling off must stop further presses, even after ten whole intervals.
    autoCalling().callItem()->trigger();
    advanceTo(10 * step);
    QCOMPARE(presses(), numbers.size());
}

// The next call comes the new interval after the last one.
void TestGameVoice::intervalChangedWhileCalling()
{
    // The first call comes at 15 s. The interval changes to 5 s at 17 s, and the next call comes
    // at 20 s, which is 5 s after the last call and not 22 s (5 s after the change). The following
    // call comes at 25 s.
    frmBingo &w = fresh();
    for (int n : {1, 2, 3})
        random.pushNumber(n);
    autoCalling().callItem()->trigger();
    advanceTo(15 * kSecond);
    QCOMPARE(presses(), 1);
    advanceTo(17 * kSecond);
    intervalItem(autoCalling(), 5)->trigger();
    advanceTo(20 * kSecond - 1);
    QCOMPARE(presses(), 1);
    advanceTo(20 * kSecond);
    QCOMPARE(presses(), 2);
    advanceTo(25 * kSecond);
    QCOMPARE(presses(), 3);
    QCOMPARE(w.board().callCount(), 3);
}

void TestGameVoice::pauseAndResume_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("P") << true;
    QTest::newRow("the menu item") << false;
}

void TestGameVoice::pauseAndResume()
{
    QFETCH(bool, byKey);
    frmBingo &w = fresh();
    QAction *pause = autoCalling().pauseItem();
    const auto press = [&] {
        if (byKey)
            game_driver::key(w, Qt::Key_P);
        else
            pause->trigger();
    };
    QVERIFY(!pause->isEnabled());
    // With nothing running, pausing is ignored and no caller is created.
    press(); // nothing to pause yet
    QVERIFY(!autoCalling().caller());
    random.pushNumber(44);
    autoCalling().callItem()->trigger();
    QVERIFY(pause->isEnabled());

    // Paused at 10 s of a 15 s interval, 5 s are left. They survive a long pause, so after
    // resuming the call comes 5 s later, at 15 s plus kLongWait.
    advanceTo(10 * kSecond);
    press();
    QVERIFY(autoCalling().caller()->isPaused());
    // The & marks the mnemonic letter, as it does in the Pause text.
    QCOMPARE(pause->text(), QStringLiteral("Resu&me"));
    advanceTo(10 * kSecond + kLongWait);
    QCOMPARE(presses(), 0);
    press();
    QVERIFY(!autoCalling().caller()->isPaused());
    QCOMPARE(pause->text(), QStringLiteral("&Pause (next call in 5 s)"));
    advanceTo(15 * kSecond + kLongWait - 1);
    QCOMPARE(presses(), 0);
    advanceTo(15 * kSecond + kLongWait);
    QCOMPARE(presses(), 1);
    QCOMPARE(w.board().lastCall(), 44);
}

void TestGameVoice::pauseItemShowsSecondsLeft()
{
    fresh();
    QAction *pause = autoCalling().pauseItem();
    QCOMPARE(pause->text(), QStringLiteral("&Pause"));
    intervalItem(autoCalling(), 5)->trigger();
    random.pushNumber(9);
    autoCalling().callItem()->trigger();
    // Seconds left are rounded up. At 2500 ms, 2.5 s remain and 3 is shown; at 4999 ms, 1 ms
    // remains and 1 is shown. At 5000 ms the call fires and a new 5 s count begins.
    const QList<std::pair<qint64, int>> shown{{0, 5}, {999, 5}, {1000, 4}, {2500, 3}, {4000, 1}, {4999, 1}, {5000, 5}};
    for (const auto &[at, seconds] : shown) {
        advanceTo(at);
        QCOMPARE(pause->text(), QStringLiteral("&Pause (next call in %1 s)").arg(seconds));
    }
    // Stopping restores the plain text and disables the item.
    autoCalling().callItem()->trigger();
    QCOMPARE(pause->text(), QStringLiteral("&Pause"));
    QVERIFY(!pause->isEnabled());
}

// After the 75th call the next press says there are none left, and calling stops.
void TestGameVoice::stopsAfterTheLastNumber()
{
    frmBingo &w = fresh();
    // Every number but 37 is called by hand, so 74 are on the board. The automatic caller draws
    // the queued 37 at 15 s, which fills the board.
    for (int n = 1; n <= 75; ++n) {
        if (n != 37)
            game_driver::handCall(w, n);
    }
    random.pushNumber(37);
    autoCalling().callItem()->trigger();
    advanceTo(15 * kSecond);
    QCOMPARE(w.board().callCount(), 75);
    QCOMPARE(w.board().lastCall(), 37);
    QVERIFY(!modSplashMessage::Popup());
    const Game full(w);

    // The second press at 30 s finds no number left. It still counts as a press, which is why two
    // are expected.
    advanceTo(30 * kSecond);

    QCOMPARE(presses(), 2);
    QCOMPARE(print_checks::popupText(), kNoNumbersLeft);
    QVERIFY(!autoCalling().callItem()->isChecked());
    QVERIFY(!autoCalling().isRunning());
    QVERIFY(!autoCalling().pauseItem()->isEnabled());
    QVERIFY(Game(w) == full);
    advanceTo(30 * kSecond + kLongWait);
    QCOMPARE(presses(), 2);
}

void TestGameVoice::holds_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("card check") << "check";
    QTest::newRow("withdrawal question") << "withdraw";
    QTest::newRow("numbered cards") << "numbered";
}

// Nothing is called while a check, a question or a print is on screen; the count then goes on
// from where it stood.
void TestGameVoice::holds()
{
    QFETCH(QString, what);
    frmBingo &w = fresh();
    // The audience display is switched on so the test can see whether the room is shown calling as
    // paused.
    w.game().audienceDisplayItem()->trigger();
    game_driver::handCall(w, 3);
    autoCalling().callItem()->trigger();
    // At 10 s, 5 s of the default interval remain when the hold begins.
    advanceTo(10 * kSecond);
    int during = -1;
    bool pausedOnDisplay = false;
    // Time passes while it is up; the room sees calling stand still.
    const auto meanwhile = [&] {
        clock->advance(kLongWait);
        during = presses();
        pausedOnDisplay = audience_checks::display(w)->state().paused;
    };
    // Answers No where the modal is a message box that has that button, and otherwise rejects it
    // as a dialog.
    const auto answer = [&](QWidget *modal) {
        meanwhile();
        if (!ModalAnswer::pressOn(modal, QMessageBox::No))
            qobject_cast<QDialog *>(modal)->reject();
    };
    auto record = std::make_shared<PrintRecord>();
    // The factory is called while printing runs, so meanwhile happens in the middle of the print.
    w.cards().setPrinterFactory([&meanwhile, record] {
        meanwhile();
        return std::make_unique<RecordingPrinter>(record);
    });

    if (what == QLatin1String("check")) {
        QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_K, Qt::ControlModifier); }, answer));
    } else if (what == QLatin1String("withdraw")) {
        QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_Z, Qt::ControlModifier); }, answer));
    } else {
        random.push(0.5f);
        // The print's own callback lets a long wait pass during the numbered print.
        QVERIFY(game_driver::printNumbered(w, 2, true, true, [&] { clock->advance(kLongWait); }));
        QCOMPARE(print_checks::popupText(), print_checks::kSent);
    }

    QCOMPARE(during, 0);
    QVERIFY(pausedOnDisplay);
    QVERIFY(!autoCalling().standsStill());
    QVERIFY(!audience_checks::display(w)->state().paused);
    random.pushNumber(70);
    // The 5 s left before the hold resume from the release. The call comes at released plus 5 s,
    // and the time on hold counts for nothing.
    const qint64 released = clock->now() - start;
    advanceTo(released + 5 * kSecond - 1);
    QCOMPARE(presses(), 0);
    advanceTo(released + 5 * kSecond);
    QCOMPARE(presses(), 1);
    QCOMPARE(w.board().lastCall(), 70);
}

void TestGameVoice::aClearedBoardStopsCalling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Clear Board") << "clear";
    QTest::newRow("With FREE space") << "with";
    QTest::newRow("No FREE space") << "without";
    QTest::newRow("a print that fails") << "failing";
}

// A cleared board is a new game: calling stops there and the room sees no countdown, until the
// caller starts it again. While the print runs, nothing is called.
void TestGameVoice::aClearedBoardStopsCalling()
{
    QFETCH(QString, how);
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    game_driver::handCall(w, 3);
    autoCalling().callItem()->trigger();
    advanceTo(10 * kSecond);
    int during = -1;
    bool pausedOnDisplay = false;
    auto record = std::make_shared<PrintRecord>();
    // A failAt of 40 makes the recording printer fail partway through; -1 lets it finish.
    record->failAt = how == QLatin1String("failing") ? 40 : -1;
    w.cards().setPrinterFactory([&, record] {
        clock->advance(kLongWait);
        during = presses();
        pausedOnDisplay = audience_checks::display(w)->state().paused;
        return std::make_unique<RecordingPrinter>(record);
    });

    if (how == QLatin1String("clear")) {
        QTest::mouseClick(w.cmdClearBoard(), Qt::LeftButton);
    } else {
        // A failed print is expected to log this warning; ignoreMessage keeps the expected warning
        // from failing the test.
        if (how == QLatin1String("failing"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: ")));
        // The two print items make a fresh card sheet, which is expected to leave the board
        // cleared.
        sheet::scriptSheet(random, how != QLatin1String("without"));
        (how == QLatin1String("without") ? w.mnuNoFreeSpace() : w.mnuWithFreeSpace())->trigger();
        QCOMPARE(during, 0);
        QVERIFY(pausedOnDisplay);
    }

    QCOMPARE(w.board().callCount(), 0);
    QVERIFY(!autoCalling().callItem()->isChecked());
    QVERIFY(!autoCalling().isRunning());
    QVERIFY(!autoCalling().pauseItem()->isEnabled());
    const audience_checks::Shown shown = audience_checks::shown(*audience_checks::display(w));
    QVERIFY(shown.countdown.isEmpty());
    QVERIFY(!shown.paused);
    // Even two long waits later, nothing is called.
    advanceTo(10 * kSecond + 2 * kLongWait);
    QCOMPARE(presses(), 0);

    // Started again, the first call comes a whole interval later.
    random = ScriptedRandom();
    random.pushNumber(70);
    autoCalling().callItem()->trigger();
    // After a restart the full 15 s interval runs, not the 5 s that were left before the clear.
    const qint64 restarted = clock->now() - start;
    advanceTo(restarted + 15 * kSecond - 1);
    QCOMPARE(presses(), 0);
    advanceTo(restarted + 15 * kSecond);
    QCOMPARE(presses(), 1);
    QCOMPARE(w.board().lastCall(), 70);
}

// With speech on, a call that falls due while the one before is being said waits for it.
void TestGameVoice::nextCallWaitsForSpeech()
{
    frmBingo &w = fresh();
    switchSpeechOn();
    for (int n : {11, 22, 33})
        random.pushNumber(n);
    autoCalling().callItem()->trigger();
    // The first call at 15 s is still being said, because the fake keeps speaking until
    // finishSpeaking.
    advanceTo(15 * kSecond);
    QCOMPARE(presses(), 1);
    QCOMPARE(speaker->said, QStringList{speech::callPhrase(11)});
    QVERIFY(speaker->speaking);

    // The second call fell due at 30 s but waits. Finishing the phrase presses Get Number at once.
    advanceTo(15 * kSecond + kLongWait);
    QCOMPARE(presses(), 1);
    QVERIFY(autoCalling().caller()->isWaitingForSpeech());
    speaker->finishSpeaking();
    QCOMPARE(presses(), 2); // at once
    QCOMPARE(w.board().lastCall(), 22);

    // Said within the interval, the phrase keeps the pace.
    const qint64 second = 15 * kSecond + kLongWait;
    advanceTo(second + 3 * kSecond);
    speaker->finishSpeaking();
    advanceTo(second + 15 * kSecond - 1);
    QCOMPARE(presses(), 2);
    advanceTo(second + 15 * kSecond);
    QCOMPARE(presses(), 3);
    QCOMPARE(speaker->said.last(), speech::callPhrase(33));
}

void TestGameVoice::audienceShowsCountdownAndPaused()
{
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    QVERIFY(audience_checks::shown(*audience_checks::display(w)).countdown.isEmpty());
    autoCalling().callItem()->trigger();
    const auto shown = [&w] { return audience_checks::shown(*audience_checks::display(w)); };
    // The countdown shows the whole interval at the start and counts down with the clock.
    QCOMPARE(shown().countdown, QStringLiteral("Next call in 15 s"));
    QVERIFY(!shown().paused);
    advanceTo(1 * kSecond);
    QCOMPARE(shown().countdown, QStringLiteral("Next call in 14 s"));
    game_driver::saveGrab(audience_checks::display(w), QStringLiteral("audience countdown"));
    // Pausing hides the countdown and marks the room paused. Resuming shows the 14 s that were
    // left, even after a long wait.
    game_driver::key(w, Qt::Key_P);
    QVERIFY(shown().paused);
    QVERIFY(shown().countdown.isEmpty());
    advanceTo(kLongWait);
    QVERIFY(shown().paused);
    game_driver::saveGrab(audience_checks::display(w), QStringLiteral("audience paused"));
    game_driver::key(w, Qt::Key_P);
    QVERIFY(!shown().paused);
    QCOMPARE(shown().countdown, QStringLiteral("Next call in 14 s"));
    autoCalling().callItem()->trigger();
    QVERIFY(shown().countdown.isEmpty());
    QVERIFY(!shown().paused);
}

QTEST_MAIN(TestGameVoice)
#include "tst_game_voice.moc"
