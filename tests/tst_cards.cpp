// The card number picker and the card sheet, printed to a recording printer.
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/picture_box.h"
#include "cards/card_sheet.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "cards/sheet_layout.h"
#include "design/application.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>

using board_checks::Game;
using print_checks::kFailed;
using print_checks::kFooter;
using print_checks::kNoPrinter;
using print_checks::kSent;
using print_checks::popupText;
using print_checks::startGame;

namespace {

// Also the number of rows in failureAtEveryOperation_data: one per operation index from 0 to 125,
// so every operation of a sheet gets its turn to fail, the end of the document included.
constexpr int kOpsPerSheet = 126; // 120 pictures, 5 footer operations, the end of the document
// The largest float below 1.0. A float has a 24-bit significand, so 1 - 2^-24 is exactly
// representable and nothing lies between it and 1. The picker must map it onto the top of a range,
// never one past it.
const float kLargestDraw = 1.0f - std::ldexp(1.0f, -24);

// The operations of a sheet whose numbers are sheet::scriptedColumn's.
QList<PrinterOp> expectedSheet(bool freeSpace)
{
    // Built card by card and place by place, in the order the sheet is expected to draw them. The
    // QCOMPARE on the whole list checks the order as well as the content.
    QList<PrinterOp> ops;
    for (int card = 0; card < sheet::kCards; ++card) {
        const QList<QRectF> places = sheet::cardPlaces(card);
        for (int place = 0; place < places.size(); ++place)
            ops << PrinterOp::draw(sheet::scriptedPicture(card, place, freeSpace), places[place]);
    }
    // The footer follows every card: five operations, then EndDocument. Together with the 120
    // pictures these give kOpsPerSheet.
    ops << PrinterOp::of(PrinterOp::SetCurrentY, 13960) << PrinterOp::of(PrinterOp::PrintEmptyLine)
        << PrinterOp::of(PrinterOp::SetFontSize, 24) << PrinterOp::of(PrinterOp::SetCurrentX, 3400)
        << PrinterOp::of(PrinterOp::PrintLine, 0, kFooter) << PrinterOp::of(PrinterOp::EndDocument);
    return ops;
}

} // namespace

// Each test gets a fresh window from init, driven by the scripted random source. cleanup tears
// down the window, the popup and the pointer override, so nothing carries into the next test.
class TestCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void init();
    void cleanup();

    void mousePointerIsOneOverride();
    void pickCardNumber_data();
    void pickCardNumber();
    void twoPicksInARowDiffer();
    void sheetOperations_data();
    void sheetOperations();
    void stateAfterPrint_data();
    void stateAfterPrint();
    void failureAtEveryOperation_data();
    void failureAtEveryOperation();
    void noPrinterKeepsTheGame();

private:
    // The window prints to a fresh recording printer that shares `record`.
    void printTo(const std::shared_ptr<PrintRecord> &record)
    {
        // Every printer the factory makes writes into the same record. Its ops and its
        // printersMade and printersDestroyed counts outlive each printer and can be read after the
        // print.
        window->cards().setPrinterFactory(recordingPrinters(record));
    }

    std::unique_ptr<frmBingo> window;
    ScriptedRandom random;
};

void TestCards::init()
{
    window = std::make_unique<frmBingo>();
    random = ScriptedRandom();
    // random is reassigned, not replaced, so the address handed to the window stays the member's
    // for the whole test.
    window->setRandomSource(&random);
    Screen::setMousePointer(Screen::kDefault);
}

void TestCards::cleanup()
{
    // The window goes first, while the random source it points at still exists.
    window.reset();
    modSplashMessage::UnloadPopup();
    Screen::setMousePointer(Screen::kDefault);
}

void TestCards::mousePointerIsOneOverride()
{
    // Four settings in a row, the hourglass twice. Qt keeps override cursors on a stack, so if
    // each setting pushed one, the single kDefault below would not clear them all.
    for (Screen::MousePointerCode code : {Screen::kHourglass, Screen::kHourglass, Screen::kArrow, Screen::kHourglass})
        Screen::setMousePointer(code);
    // The last setting wins, not the first.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen::setMousePointer(Screen::kArrow);
    CHECK_ONE_ARROW();
    Screen::setMousePointer(Screen::kDefault);
    QCOMPARE(Screen::MousePointer(), Screen::kDefault);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCards::pickCardNumber_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<QList<float>>("draws");
    QTest::addColumn<int>("expected");

    // One row per column: the largest draw must give the column's high end.
    for (int column = 0; column < 5; ++column)
        QTest::addRow("largest draw, %d-%d", sheet::kLow[column], sheet::kHigh[column])
            << sheet::kLow[column] << sheet::kHigh[column] << QList<int>{} << QList<float>{kLargestDraw}
            << sheet::kHigh[column];
    // A range of one number must give that number whatever the draw. The played 74 lies outside
    // it.
    QTest::newRow("one-number range") << 75 << 75 << QList<int>{74} << QList<float>{kLargestDraw} << 75;
    QTest::newRow("smallest draw") << 16 << 30 << QList<int>{} << QList<float>{0.0f} << 16;
    QList<int> allButOne;
    for (int n = 46; n <= 60; ++n)
        if (n != 53)
            allButOne << n;
    // Every number from 46 to 60 but 53 is played. The draws land on 46, 60 and 52, all played, so
    // the picker draws again each time until it reaches 53. All four draws are used, yet the pick
    // reseeds only once.
    QTest::newRow("14 of 15 played") << 46 << 60 << allButOne
                                     << QList<float>{ScriptedRandom::drawFor(46, 46, 60), kLargestDraw,
                                                     ScriptedRandom::drawFor(52, 46, 60),
                                                     ScriptedRandom::drawFor(53, 46, 60)}
                                     << 53;
}

void TestCards::pickCardNumber()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QList<int>, played);
    QFETCH(QList<float>, draws);
    QFETCH(int, expected);

    // A game in progress: the picker must leave its log, letter and pictures alone.
    for (int n : played)
        window->lblNumber_MouseDown(static_cast<qint16>(n - 1));
    startGame(*window, random);
    QVERIFY(window->board().cellColour(expected - 1) == board::kUnplayed);
    const Game before(*window);
    // Both the reseed count and the queued draws are taken after startGame, so they cover only
    // what the picker itself uses.
    const int reseeds = random.reseeds;
    for (float r : draws)
        random.push(r);

    window->cards().setRangeHigh(static_cast<qint16>(high));
    window->cards().setRangeLow(static_cast<qint16>(low));
    window->PickCardNumber();

    QCOMPARE(window->cards().CardNumber(), expected);
    QCOMPARE(window->board().lblNumberPickedText(), QString::number(expected));
    QVERIFY(random.exhausted());
    // One reseed per pick, however many draws the pick needed.
    QCOMPARE(random.reseeds, reseeds + 1);
    const Game after(*window);
    QCOMPARE(after.log, before.log);
    QCOMPARE(after.letter, before.letter);
    QCOMPARE(after.letterPicture, before.letterPicture);
    QCOMPARE(after.numberPicture, before.numberPicture);
    // Only the picked number's cell turns to played; every other cell keeps its colour.
    for (int i = 0; i < board::kCellCount; ++i)
        QCOMPARE(after.colours[i], i == expected - 1 ? board::kPlayed.rgb() : before.colours[i]);
}

void TestCards::twoPicksInARowDiffer()
{
    // Both calls start from the same draws, as two reseeds from the same clock value would.
    const float first = ScriptedRandom::drawFor(9, 1, 15);
    // Each pick reseeds and gets the same first draw, 9. After the first pick 9 is played, so the
    // second pick draws again and takes 3.
    for (float r : {first, first, ScriptedRandom::drawFor(3, 1, 15)})
        random.push(r);
    window->cards().setRangeHigh(15);
    window->cards().setRangeLow(1);
    window->PickCardNumber();
    QCOMPARE(window->cards().CardNumber(), 9);
    window->PickCardNumber();
    QCOMPARE(window->cards().CardNumber(), 3);
    QCOMPARE(window->board().lblNumberPickedText(), QStringLiteral("3"));
    QCOMPARE(random.reseeds, 2);
    QVERIFY(window->board().cellColour(8) == board::kPlayed);
    QVERIFY(window->board().cellColour(2) == board::kPlayed);
    QCOMPARE(board_checks::playedCells(*window), 2);
}

void TestCards::sheetOperations_data()
{
    QTest::addColumn<bool>("freeSpace");
    QTest::newRow("With FREE space") << true;
    QTest::newRow("No FREE space") << false;
}

void TestCards::sheetOperations()
{
    QFETCH(bool, freeSpace);
    auto record = std::make_shared<PrintRecord>();
    printTo(record);
    // Queues the draws that expectedSheet's pictures come from. It must run before the trigger,
    // because the record is complete as soon as trigger returns.
    sheet::scriptSheet(random, freeSpace);

    (freeSpace ? window->mnuWithFreeSpace() : window->mnuNoFreeSpace())->trigger();

    QCOMPARE(window->FreeSpace(), freeSpace ? 1 : 0);
    QCOMPARE(record->ops, expectedSheet(freeSpace));
    QVERIFY(random.exhausted());
    // Four cards of 25 cells give 100. With a FREE centre each card has 24 number cells, giving
    // 96.
    QCOMPARE(random.reseeds, freeSpace ? 96 : 100); // one per number cell
    // One printer per sheet.
    QCOMPARE(record->printersMade, 1);
    QCOMPARE(popupText(), kSent);
}

void TestCards::stateAfterPrint_data()
{
    QTest::addColumn<int>("pointerBefore");
    QTest::newRow("default pointer before") << int(Screen::kDefault);
    QTest::newRow("hourglass before") << int(Screen::kHourglass);
}

void TestCards::stateAfterPrint()
{
    QFETCH(int, pointerBefore);
    startGame(*window, random);
    Screen::setMousePointer(static_cast<Screen::MousePointerCode>(pointerBefore));
    auto record = std::make_shared<PrintRecord>();
    printTo(record);
    // With the clock-seeded source the numbers can't be predicted, so the checks below test only
    // ranges and distinctness.
    window->setRandomSource(nullptr); // the clock-seeded source

    window->mnuNoFreeSpace()->trigger();

    QCOMPARE(record->ops.size(), kOpsPerSheet);
    // Each card: 25 distinct numbers, each in its column's range.
    for (int card = 0; card < sheet::kCards; ++card) {
        QSet<int> numbers;
        for (int cell = 0; cell < 25; ++cell) {
            // Each card takes 30 draw operations, with its 25 numbers after the first 5. They are
            // stored column by column: cell / 5 gives the column, so cells 0 to 4 are the first
            // column.
            const int n = record->ops[card * 30 + 5 + cell].picture;
            const int column = cell / 5;
            QVERIFY2(n >= sheet::kLow[column] && n <= sheet::kHigh[column], qPrintable(QString::number(n)));
            numbers << n;
        }
        QCOMPARE(numbers.size(), 25);
    }
    // The game is over and the board is empty.
    QCOMPARE(board_checks::playedCells(*window), 0);
    CHECK_BOARD_INVARIANT(*window);
    QCOMPARE(window->board().callCount(), 0);
    QVERIFY(window->board().lblNumberPickedText().isEmpty());
    QVERIFY(window->board().lblLetterPickedText().isEmpty());
    QVERIFY(window->ImageNumbersPicked(0)->picture().isNull());
    QVERIFY(window->ImageNumbersPicked(1)->picture().isNull());
    // After a sheet the range is left at the last column's. The card number is the last picture
    // drawn: op 119 is the last card's cell 24, at 3 * 30 + 5 + 24.
    QCOMPARE(window->cards().RangeLow(), 61);
    QCOMPARE(window->cards().RangeHigh(), 75);
    QCOMPARE(window->cards().CardNumber(), record->ops[119].picture);
    QCOMPARE(window->FreeSpace(), 0);
    // The arrow comes back even when the hourglass was set before the print.
    CHECK_ONE_ARROW();
    QCOMPARE(popupText(), kSent);
}

void TestCards::failureAtEveryOperation_data()
{
    QTest::addColumn<int>("failAt");
    for (int k = 0; k < kOpsPerSheet; ++k)
        QTest::addRow("operation %d", k) << k;
}

void TestCards::failureAtEveryOperation()
{
    QFETCH(int, failAt);
    startGame(*window, random);
    window->setRandomSource(nullptr);
    auto record = std::make_shared<PrintRecord>();
    // The printer refuses operation failAt. The -1 set further down turns refusing off.
    record->failAt = failAt;
    printTo(record);
    // ignoreMessage also fails the test if this warning is never logged. So the failure must be
    // reported, and the report must name the refused operation.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Printing failed: operation %1 refused").arg(failAt)));

    window->mnuWithFreeSpace()->trigger();

    QCOMPARE(record->ops.size(), failAt); // nothing after the failing operation
    // The printer is destroyed even though printing stopped part way.
    QCOMPARE(record->printersDestroyed, 1);
    // The game is reset whether or not the printing finished.
    QCOMPARE(board_checks::playedCells(*window), 0);
    CHECK_BOARD_INVARIANT(*window);
    QCOMPARE(window->board().callCount(), 0);
    CHECK_ONE_ARROW();
    QCOMPARE(popupText(), kFailed);
    QCOMPARE(modSplashMessage::MessageText, kFailed);

    // The next print works as usual.
    record->ops.clear();
    // The record is shared with the next printer, so its ops were cleared just before this to
    // count the second sheet alone.
    record->failAt = -1;
    window->mnuWithFreeSpace()->trigger();
    QCOMPARE(record->ops.size(), kOpsPerSheet);
    QCOMPARE(record->ops.last().kind, PrinterOp::EndDocument);
    QCOMPARE(popupText(), kSent);
    CHECK_ONE_ARROW();
}

void TestCards::noPrinterKeepsTheGame()
{
    startGame(*window, random);
    const Game before(*window);
    bool asked = false;
    Screen::MousePointerCode whileLooking = Screen::kDefault;
    // A factory that returns no printer. It records that it was asked and which pointer showed
    // while it ran.
    window->cards().setPrinterFactory([&asked, &whileLooking] {
        asked = true;
        whileLooking = Screen::MousePointer();
        return std::unique_ptr<Printer>();
    });

    window->mnuWithFreeSpace()->trigger();

    QVERIFY(asked);
    // With no printer the game is left exactly as it was, unlike a failed print, which resets it.
    QVERIFY(Game(*window) == before);
    QCOMPARE(popupText(), kNoPrinter);
    // Looking for a printer can take seconds: the hourglass shows it, and the arrow comes back.
    QCOMPARE(whileLooking, Screen::kHourglass);
    CHECK_ONE_ARROW();
}

QTEST_MAIN(TestCards)
#include "tst_cards.moc"
