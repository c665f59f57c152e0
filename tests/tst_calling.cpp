// Get Number, the hand call and Clear Board on the real window.
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "design/application.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/event_mix.h"
#include "support/game_fakes.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

namespace {

// The exact popup text expected once every number is out; two tests compare against it verbatim.
const QString kNoNumbersLeft = QStringLiteral("No Numbers Left - Start New Game");

// Matching cache keys mean the box holds the same image data that pictures::ImageNumbers gives for
// index, not just one that looks alike.
bool shows(const PictureBox *box, int index)
{
    return box->picture().cacheKey() == pictures::ImageNumbers(index).cacheKey();
}

} // namespace

// Drives a real frmBingo window with synthetic mouse events. Each test gets a fresh window whose
// random source is a ScriptedRandom, so every Get Number draw is the value the test pushed
// beforehand.
class TestCalling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void init();
    void cleanup();

    void freshWindow();
    void fullGameThenNoNumbersLeft();
    void lastNumberWith74Called();
    void refusedCandidatesAreDrawnAgain();
    void handCall_data();
    void handCall();
    void handCallOnPressNotRelease();
    void pressesThatChangeNothing_data();
    void pressesThatChangeNothing();
    void allCalledByHandThenGetNumber();
    void clearBoard_data();
    void clearBoard();
    void invariantHoldsThroughRandomMix();

private:
    // A hand call is a mouse press, not a click. Elements 0..74 are the cells for numbers 1..75,
    // and 75 and 76 are the played and unplayed sample cells.
    void press(int element, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(window->lblNumber(element), button, modifiers);
    }
    void getNumber() { QTest::mouseClick(window->cmdGenerateNumber(), Qt::LeftButton); }

    GameFakes fakes; // for the random mix's window, which it must outlive
    std::unique_ptr<frmBingo> window;
    // Reset in init before each test; tests push numbers or raw draws into it, then read reseeds
    // and exhausted().
    ScriptedRandom random;
};

void TestCalling::init()
{
    // Resetting the source first means no pushed values or reseed count carry over from the
    // previous test.
    random = ScriptedRandom();
    window = std::make_unique<frmBingo>();
    window->setRandomSource(&random);
    window->show();
}

void TestCalling::cleanup()
{
    // The splash popup is unloaded first, so each test starts with Popup() null;
    // pressesThatChangeNothing relies on this.
    modSplashMessage::UnloadPopup();
    window.reset();
}

// A new window has all 75 cells unplayed, both sample colours shown, no calls, empty labels and no
// pictures.
void TestCalling::freshWindow()
{
    for (int i = 0; i < board::kNumbers; ++i)
        QCOMPARE(window->board().cellColour(i), board::kUnplayed);
    QCOMPARE(window->board().cellColour(board::kPlayedSample), board::kPlayed);
    QCOMPARE(window->board().cellColour(board::kUnplayedSample), board::kUnplayed);
    QCOMPARE(window->board().callCount(), 0);
    QVERIFY(window->board().lblNumberPickedText().isEmpty());
    QVERIFY(window->board().lblLetterPickedText().isEmpty());
    QVERIFY(window->ImageNumbersPicked(0)->picture().isNull());
    QVERIFY(window->ImageNumbersPicked(1)->picture().isNull());
}

void TestCalling::fullGameThenNoNumbersLeft()
{
    // All 75 numbers are called, in a shuffled order fixed by seed 7 of std::mt19937, so the run
    // is the same every time.
    std::vector<int> order(board::kNumbers);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (std::size_t k = 0; k < order.size(); ++k) {
        // From the second call on, each press uses two scripted values. With 74 refusals pushed,
        // exhausted() then shows that none was left unread.
        if (k > 0)
            random.pushNumber(order[k - 1]); // a number already out comes up first and is refused
        random.pushNumber(order[k]);
        getNumber();
        const int n = order[k];
        QCOMPARE(window->board().lblNumberPickedText(), QString::number(n));
        QCOMPARE(window->board().callLog().last(), board::logEntry(QLatin1String(board::columnOf(n).letter), n));
        CHECK_BOARD_INVARIANT(*window);
    }
    QVERIFY(random.exhausted());
    QCOMPARE(window->board().callCount(), 75);

    const board_checks::Game before(*window); // a press that changes nothing leaves it equal
    // The 76th press: with all 75 numbers out, it must show the popup and leave the board as it
    // was. The reseed count is 75 + 1 = 76.
    getNumber();
    QCOMPARE(random.reseeds, 76); // reseeded on every press, also with no numbers left
    QVERIFY(modSplashMessage::Popup());
    QVERIFY(modSplashMessage::Popup()->isVisible());
    QCOMPARE(modSplashMessage::Popup()->Label1()->text(), kNoNumbersLeft);
    QVERIFY(board_checks::Game(*window) == before);

    // Again in the same state: the same message, in the same one popup.
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    // A second press in the same state must reuse the popup already shown rather than create
    // another.
    getNumber();
    QCOMPARE(modSplashMessage::Popup(), popup);
    QVERIFY(board_checks::Game(*window) == before);
}

void TestCalling::lastNumberWith74Called()
{
    // Every cell except index 36 is pressed, so 74 numbers are out and only 37 remains.
    for (int i = 0; i < board::kNumbers; ++i) {
        if (i != 36)
            press(i);
    }
    QCOMPARE(window->board().callCount(), 74);
    // The draws 1, 75, 36 and 38 are already called, covering both ends of the range and both
    // neighbours of 37. Each must be refused before 37 is accepted, five values in all.
    for (int n : {1, 75, 36, 38})
        random.pushNumber(n);
    random.pushNumber(37);
    getNumber();
    QVERIFY(random.exhausted());
    QCOMPARE(window->board().callLog().last(), QStringLiteral("   N-37"));
    QCOMPARE(window->board().lblNumberPickedText(), QStringLiteral("37"));
    QCOMPARE(window->board().cellColour(36), board::kPlayed);
    CHECK_BOARD_INVARIANT(*window);
}

void TestCalling::refusedCandidatesAreDrawnAgain()
{
    // Two presses in the same clock tick would draw the same first value; the second is refused.
    random.pushNumber(5);
    getNumber();
    random.pushNumber(5);
    random.pushNumber(6);
    getNumber();
    QCOMPARE(window->board().callLog(), QStringList({"    B-5", "    B-6"}));
    // There are two reseeds, one per press, even though the second press used two draws.
    QCOMPARE(random.reseeds, 2);
    // The smallest and the largest draws stay inside 1..75.
    random.push(0.0f);
    // 0x1.0p-24f is 2^-24, so this is the largest float below 1.0. Neither 1 nor 75 is called yet,
    // so each of these draws is accepted at once.
    random.push(1.0f - 0x1.0p-24f);
    getNumber();
    getNumber();
    QCOMPARE(window->board().callLog().mid(2), QStringList({"    B-1", "   O-75"}));
}

void TestCalling::handCall_data()
{
    // Every mouse button, with or without a modifier, must make the same hand call.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
    QTest::newRow("shift left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl right") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("alt middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestCalling::handCall()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // Pressing index 11 calls 12. The cell turns played, the labels read 12 and B, box 1 shows
    // picture 12 and box 0 shows the B picture, 76.
    press(11, button, modifiers);
    QCOMPARE(window->board().cellColour(11), board::kPlayed);
    QCOMPARE(window->board().lblNumberPickedText(), QStringLiteral("12"));
    QCOMPARE(window->board().lblLetterPickedText(), QStringLiteral("B"));
    QVERIFY(shows(window->ImageNumbersPicked(1), 12));
    QVERIFY(shows(window->ImageNumbersPicked(0), 76));
    QCOMPARE(window->board().callLog(), QStringList({"   B-12"}));
    QCOMPARE(random.reseeds, 0); // a hand call neither reseeds nor draws
}

// The call happens on press. The release that follows must neither call again nor undo the call,
// so the count stays 1.
void TestCalling::handCallOnPressNotRelease()
{
    QTest::mousePress(window->lblNumber(74), Qt::LeftButton);
    QCOMPARE(window->board().callLog(), QStringList({"   O-75"}));
    QTest::mouseRelease(window->lblNumber(74), Qt::LeftButton);
    QCOMPARE(window->board().callCount(), 1);
}

void TestCalling::pressesThatChangeNothing_data()
{
    // A press on an already played cell, with either button, or on either sample cell must change
    // nothing and raise no popup.
    QTest::addColumn<int>("element");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("yellow cell") << 11 << Qt::LeftButton;
    QTest::newRow("yellow cell, right button") << 11 << Qt::RightButton;
    QTest::newRow("yellow sample") << 75 << Qt::LeftButton;
    QTest::newRow("white sample") << 76 << Qt::LeftButton;
    QTest::newRow("white sample, right button") << 76 << Qt::RightButton;
}

void TestCalling::pressesThatChangeNothing()
{
    QFETCH(int, element);
    QFETCH(Qt::MouseButton, button);
    // The board first holds one hand call (12) and one drawn call (40), so both kinds of call are
    // present before the press under test.
    press(11);
    random.pushNumber(40);
    getNumber();
    const board_checks::Game before(*window); // a press that changes nothing leaves it equal
    press(element, button);
    QVERIFY(board_checks::Game(*window) == before);
    QVERIFY(!modSplashMessage::Popup());
}

void TestCalling::allCalledByHandThenGetNumber()
{
    // Calling from 75 down to 1 checks that the log keeps the order of calls, not the order of
    // numbers.
    for (int i = board::kNumbers - 1; i >= 0; --i)
        press(i);
    QCOMPARE(window->board().callCount(), 75);
    QCOMPARE(window->board().callLog().first(), QStringLiteral("   O-75"));
    QCOMPARE(window->board().callLog().last(), QStringLiteral("    B-1"));
    getNumber();
    QCOMPARE(modSplashMessage::Popup()->Label1()->text(), kNoNumbersLeft);
    QVERIFY(random.exhausted());
}

void TestCalling::clearBoard_data()
{
    // Clear Board is tried on a fresh board, mid-game after numbers 1..20 are called, and after
    // all 75.
    QTest::addColumn<int>("calls");
    QTest::newRow("fresh") << 0;
    QTest::newRow("in play") << 20;
    QTest::newRow("complete") << 75;
}

void TestCalling::clearBoard()
{
    QFETCH(int, calls);
    for (int i = 0; i < calls; ++i)
        press(i);
    QTest::mouseClick(window->cmdClearBoard(), Qt::LeftButton);
    QCOMPARE(window->board().callCount(), 0);
    QVERIFY(window->board().lblNumberPickedText().isEmpty());
    QVERIFY(window->board().lblLetterPickedText().isEmpty());
    QVERIFY(window->ImageNumbersPicked(0)->picture().isNull());
    QVERIFY(window->ImageNumbersPicked(1)->picture().isNull());
    QCOMPARE(board_checks::playedCells(*window), 0);
    CHECK_BOARD_INVARIANT(*window);
    QCOMPARE(random.reseeds, 0); // Clear Board leaves the generator alone

    // After a clear, Get Number must work again. 9 is accepted even though the "complete" row
    // called it before the clear.
    random.pushNumber(9);
    getNumber();
    QCOMPARE(window->board().callLog(), QStringList({"    B-9"}));
}

// Randomised run of 3000 steps mixing Get Number, cell presses and Clear Board at weights 5:4:1.
// The window is built from the GameFakes seams, not the scripted source. Each step returns an
// empty text or a description of a broken rule.
void TestCalling::invariantHoldsThroughRandomMix()
{
    // Draws and operations come from one seed, so a failure replays with it.
    const auto given = static_cast<std::uint32_t>(qEnvironmentVariableIntValue("BINGO_MIX_SEED"));
    // A non-zero BINGO_MIX_SEED replays that run; unset or 0 falls back to the fixed default seed.
    const std::uint32_t seed = given ? given : 20261212u;
    EventMix::Weights weights{};
    weights[EventMix::GetNumber] = 5;
    weights[EventMix::PressCell] = 4;
    weights[EventMix::ClearBoard] = 1;
    window = std::make_unique<frmBingo>(fakes.seams());
    window->show();
    EventMix mix(*window, fakes, seed, weights);
    for (int step = 0; step < 3000; ++step) {
        const QString broken = mix.step();
        // The failure message gives the seed, the step and the last event, so the failing sequence
        // can be replayed.
        QVERIFY2(
            broken.isEmpty(),
            qPrintable(QStringLiteral("seed %1, step %2 (%3): %4").arg(seed).arg(step).arg(mix.lastEvent(), broken)));
    }
}

QTEST_MAIN(TestCalling)
#include "tst_calling.moc"
