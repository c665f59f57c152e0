// The audience display and withdrawing the last call, driven through the caller's window: the
// Game menu's items and keys, the question answered as a person would.
#include "audience/audience_display.h"
#include "audience/audience_palette.h"
#include "audience/audience_state.h"
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "cards/sheet_layout.h"
#include "design/application.h"
#include "game/game_menu.h"
#include "popup/splash_message.h"
#include "support/audience_checks.h"
#include "support/board_checks.h"
#include "support/game_driver.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using audience_checks::Shown;
using board_checks::Game;
using game_driver::By;

namespace palette = audience::palette;

namespace {

// Empty when every cell of a grab of the display is filled exactly when it is lit, and the last
// call's box holds ink exactly when a call is out.
QString pixelsDiffer(AudienceDisplay &display, const QList<int> &lit, bool callOut)
{
    // The grab is converted to RGB32 so that pixelColor returns opaque colours that compare
    // directly with the palette's constants, whatever format the grab came in.
    const QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const audience::AudienceLayout &layout = display.audienceLayout();
    // Twice the outline width moves the sample point past the cell's outline into its fill. For
    // example, an outline of 1.5 gives an inset of 3, so a cell whose corner is at (10, 10) is
    // read at (13, 13).
    const qreal inset = 2 * layout.outlineWidth();
    for (int n = 1; n <= 75; ++n) {
        const QPoint inside = (layout.cell(n).topLeft() + QPointF(inset, inset)).toPoint();
        const QColor expected = lit.contains(n) ? palette::kLitFill : palette::kBackground;
        // Only one point per cell is read. The first cell whose fill is wrong ends the check and
        // is named with the colour found.
        if (image.pixelColor(inside) != expected)
            return QStringLiteral("cell %1 is %2 inside").arg(n).arg(image.pixelColor(inside).name());
    }
    int ink = 0;
    // toAlignedRect covers the fractional box with whole pixels, and the intersection keeps the
    // scan inside the grab.
    const QRect call = layout.lastCall().toAlignedRect() & image.rect();
    for (int y = call.top(); y <= call.bottom(); ++y) {
        // Only pixels exactly equal to kText count as ink, so antialiased edges of the text add
        // nothing to the count.
        for (int x = call.left(); x <= call.right(); ++x)
            ink += image.pixelColor(x, y) == palette::kText ? 1 : 0;
    }
    // Only whether ink is present matters, not how much: any ink must mean a call is out, and none
    // must mean no call.
    if ((ink > 0) != callOut)
        return QStringLiteral("%1 pixels of ink in the last call's box").arg(ink);
    return {};
}

} // namespace

// Every slot except contentAfterEachChange works on a window from fresh(), which cleanup destroys
// after each test. contentAfterEachChange keeps one game and its own scripted source across all of
// its rows.
class TestGameAudience : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void cleanupTestCase();
    void cleanup();

    void oneGameMenu();
    void contentAfterEachChange_data();
    void contentAfterEachChange();
    void openAndCloseByMenuF11AndEsc();
    void closingTheMainWindowClosesIt_data();
    void closingTheMainWindowClosesIt();
    void withdrawQuestion_data();
    void withdrawQuestion();
    void withdrawRestoresTheStateBefore_data();
    void withdrawRestoresTheStateBefore();
    void withdrawOneByOneToEmpty();
    void withdrawItemFollowsTheLog();

private:
    // fresh() resets the scripted source before building the window, so draws scripted by an
    // earlier test cannot reach the new one.
    frmBingo &fresh();
    void printSheet(frmBingo &on, ScriptedRandom &draws);

    // This window is owned by the current test and destroyed in cleanup. Replacing it in fresh()
    // also destroys any window still held.
    std::unique_ptr<frmBingo> window;
    ScriptedRandom random;
    // One game kept across the rows of contentAfterEachChange.
    std::unique_ptr<frmBingo> game;
    // gameRandom is kept apart from random, so fresh() resetting random between tests cannot
    // disturb the kept game.
    ScriptedRandom gameRandom;
};

// The kept game lives until every test has run, because each row of contentAfterEachChange
// continues the previous row's game.
void TestGameAudience::cleanupTestCase() { game.reset(); }

void TestGameAudience::cleanup()
{
    window.reset();
    // A popup left by a print or message is unloaded, so the next test starts without one.
    modSplashMessage::UnloadPopup();
}

frmBingo &TestGameAudience::fresh()
{
    random = ScriptedRandom();
    window = game_driver::freshWindow(random);
    return *window;
}

// A sheet printed With FREE space to a recording printer: the print clears the board.
void TestGameAudience::printSheet(frmBingo &on, ScriptedRandom &draws)
{
    // The record is shared with the printer factory, so the test can still read the operations
    // after the factory is unset.
    auto record = std::make_shared<PrintRecord>();
    on.cards().setPrinterFactory(recordingPrinters(record));
    // The draws the sheet's cards will take are scripted on the same source before the menu item
    // asks for them.
    sheet::scriptSheet(draws, true);
    on.mnuWithFreeSpace()->trigger();
    // The factory is unset so that later prints on this window do not write into this record.
    on.cards().setPrinterFactory(nullptr);
    QCOMPARE(print_checks::popupText(), print_checks::kSent);
    // The popup's text confirms the print was sent, and an EndDocument as the last operation
    // confirms the document was finished.
    QCOMPARE(record->ops.last().kind, PrinterOp::EndDocument);
}

// The window's random source may be set again and again; the Game menu stays one, so its keys
// stay unambiguous.
void TestGameAudience::oneGameMenu()
{
    frmBingo &w = fresh();
    // Setting the source twice, first to null and then back, repeats whatever setup setting it
    // performs. The counts below must still find exactly one Game menu.
    w.setRandomSource(nullptr);
    w.setRandomSource(&random);
    int menus = 0;
    // Menus are counted by their title on the menu bar; the next check counts GameMenu objects
    // among the window's children.
    for (QAction *item : w.menuBar()->actions())
        menus += item->text() == QStringLiteral("&Game") ? 1 : 0;
    QCOMPARE(menus, 1);
    QCOMPARE(w.findChildren<GameMenu *>().size(), 1);
    // F11 must still open the display. In Qt, a shortcut bound twice in one window is ambiguous
    // and triggers neither action.
    game_driver::key(w, Qt::Key_F11);
    QVERIFY(audience_checks::isOpen(w));
}

void TestGameAudience::contentAfterEachChange_data()
{
    // One game on one window, row after row: the step, then what the room sees.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QList<int>>("lit");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("previous");
    using L = QList<int>;
    using S = QStringList;
    // The rows run in order on the one kept game, so each row expects what every row before it
    // left. Previous lists calls newest first.
    QTest::newRow("opened from the menu") << "open" << L{} << ""
                                          << "" << S{};
    QTest::newRow("Get Number: 12") << "G12" << L{12} << "B 12"
                                    << "Ball 1 of 75" << S{};
    QTest::newRow("hand call: 75") << "H75" << L{12, 75} << "O 75"
                                   << "Ball 2 of 75" << S{"B 12"};
    QTest::newRow("Get Number: 31") << "G31" << L{12, 31, 75} << "N 31"
                                    << "Ball 3 of 75" << S{"O 75", "B 12"};
    QTest::newRow("hand call: 46") << "H46" << L{12, 31, 46, 75} << "G 46"
                                   << "Ball 4 of 75" << S{"N 31", "O 75", "B 12"};
    QTest::newRow("Get Number: 1") << "G1" << L{1, 12, 31, 46, 75} << "B 1"
                                   << "Ball 5 of 75" << S{"G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("Get Number: 60") << "G60" << L{1, 12, 31, 46, 60, 75} << "G 60"
                                    << "Ball 6 of 75" << S{"B 1", "G 46", "N 31", "O 75", "B 12"};
    // Seven calls are out, yet previous holds only five: B 12, the oldest, drops off the list.
    QTest::newRow("hand call: 16, five previous") << "H16" << L{1, 12, 16, 31, 46, 60, 75} << "I 16"
                                                  << "Ball 7 of 75" << S{"G 60", "B 1", "G 46", "N 31", "O 75"};
    // Withdrawing the seventh call brings B 12 back into the previous calls, as they stood after
    // six calls.
    QTest::newRow("withdraw I 16") << "W" << L{1, 12, 31, 46, 60, 75} << "G 60"
                                   << "Ball 6 of 75" << S{"B 1", "G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("withdraw G 60") << "W" << L{1, 12, 31, 46, 75} << "B 1"
                                   << "Ball 5 of 75" << S{"G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("withdraw B 1") << "W" << L{12, 31, 46, 75} << "G 46"
                                  << "Ball 4 of 75" << S{"N 31", "O 75", "B 12"};
    QTest::newRow("withdraw G 46") << "W" << L{12, 31, 75} << "N 31"
                                   << "Ball 3 of 75" << S{"O 75", "B 12"};
    QTest::newRow("withdraw N 31") << "W" << L{12, 75} << "O 75"
                                   << "Ball 2 of 75" << S{"B 12"};
    QTest::newRow("withdraw O 75") << "W" << L{12} << "B 12"
                                   << "Ball 1 of 75" << S{};
    QTest::newRow("withdraw B 12: empty") << "W" << L{} << ""
                                          << "" << S{};
    // One row may play several steps separated by spaces. Here a hand call of 5 is followed by Get
    // Number drawing 70.
    QTest::newRow("calls after withdrawing all") << "H5 G70" << L{5, 70} << "O 70"
                                                 << "Ball 2 of 75" << S{"B 5"};
    // The print clears the board, so the display returns to empty even though the audience window
    // stays open.
    QTest::newRow("a print clears the board") << "print" << L{} << ""
                                              << "" << S{};
    QTest::newRow("Get Number after the print") << "G44" << L{44} << "N 44"
                                                << "Ball 1 of 75" << S{};
    QTest::newRow("hand call: 30") << "H30" << L{30, 44} << "I 30"
                                   << "Ball 2 of 75" << S{"N 44"};
    QTest::newRow("Clear Board") << "clear" << L{} << ""
                                 << "" << S{};
}

void TestGameAudience::contentAfterEachChange()
{
    QFETCH(QString, step);
    QFETCH(QList<int>, lit);
    QFETCH(QString, last);
    QFETCH(QString, count);
    QFETCH(QStringList, previous);
    // The game is built and shown on the first row only. Later rows reuse it, and cleanupTestCase
    // releases it.
    if (!game) {
        game = std::make_unique<frmBingo>();
        game->setRandomSource(&gameRandom);
        QVERIFY(game_driver::showActive(*game));
    }
    if (step == QLatin1String("open")) {
        game->game().audienceDisplayItem()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(audience_checks::display(*game)));
    } else if (step == QLatin1String("W")) {
        // Every W row answers the question Yes, and the question must have been asked.
        QVERIFY(game_driver::withdraw(*game, QMessageBox::Yes).asked);
    } else if (step == QLatin1String("print")) {
        printSheet(*game, gameRandom);
    } else if (step == QLatin1String("clear")) {
        QTest::mouseClick(game->cmdClearBoard(), Qt::LeftButton);
    } else {
        // Any other step is a list of G and H codes, which Get Number or hand-call the numbers
        // named, as the row names show.
        game_driver::play(*game, gameRandom, step);
    }

    QVERIFY(audience_checks::isOpen(*game));
    AudienceDisplay &display = *audience_checks::display(*game);
    const Shown shown = audience_checks::shown(display);
    QCOMPARE(shown.lit, lit);
    QCOMPARE(shown.last, last);
    QCOMPARE(shown.count, count);
    QCOMPARE(shown.previous, previous);
    QCOMPARE(shown.patternName, QStringLiteral("Any Line"));
    // The display's own state must hold the board's calls, not only paint them.
    QCOMPARE(display.state().calls, game->board().calls());
    const QString differs = audience_checks::differsFromBoard(*game);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // A call is out exactly when the expected last call is non-empty.
    const QString pixels = pixelsDiffer(display, lit, !last.isEmpty());
    QVERIFY2(pixels.isEmpty(), qPrintable(pixels));
    // Pictures are saved only for the five-previous row and the withdraw rows, each named by its
    // data tag.
    if (step == QLatin1String("H16") || step == QLatin1String("W"))
        game_driver::saveGrab(&display, QStringLiteral("audience %1").arg(QTest::currentDataTag()));
}

void TestGameAudience::openAndCloseByMenuF11AndEsc()
{
    frmBingo &w = fresh();
    QAction *item = w.game().audienceDisplayItem();
    // display(w) gives nothing until the display is first asked for.
    QVERIFY(!audience_checks::display(w)); // nothing built before it is asked for
    // The call is made before the display opens, so the display must show B 12 as soon as it
    // appears.
    game_driver::handCall(w, 12);

    game_driver::key(w, Qt::Key_F11);
    QVERIFY(audience_checks::isOpen(w));
    QVERIFY(item->isChecked());
    QCOMPARE(audience_checks::shown(*audience_checks::display(w)).last, QStringLiteral("B 12"));
    // A second F11 closes the display, and the menu item's check follows the display both ways.
    game_driver::key(w, Qt::Key_F11);
    QVERIFY(!audience_checks::isOpen(w));
    QVERIFY(!item->isChecked());

    item->trigger();
    QVERIFY(audience_checks::isOpen(w));
    // Esc pressed on the main window: the display never has the keyboard to take it itself.
    game_driver::key(w, Qt::Key_Escape);
    QVERIFY(!audience_checks::isOpen(w));
    QVERIFY(!item->isChecked());
    // Esc with the display closed changes nothing.
    const Game before(w);
    game_driver::key(w, Qt::Key_Escape);
    QVERIFY(Game(w) == before);
    QVERIFY(w.isVisible());

    // Triggering the menu item toggles the display the same way F11 does.
    item->trigger();
    QVERIFY(audience_checks::isOpen(w));
    item->trigger();
    QVERIFY(!audience_checks::isOpen(w));
}

void TestGameAudience::closingTheMainWindowClosesIt_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("Exit") << true;
    QTest::newRow("the window's close button") << false;
}

void TestGameAudience::closingTheMainWindowClosesIt()
{
    QFETCH(bool, byExit);
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    QVERIFY(audience_checks::isOpen(w));
    // Exit and the close button are two paths that must both take the display down with the
    // window.
    if (byExit)
        w.mnuClose()->trigger();
    else
        w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(!audience_checks::isOpen(w));
}

void TestGameAudience::withdrawQuestion_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("question");
    // The question writes the call with a hyphen, as in B-12, while the display writes it with a
    // space, as in B 12.
    QTest::newRow("Ctrl+Z") << "H12" << int(By::Keys) << "Withdraw B-12?";
    QTest::newRow("the menu item") << "G40 H12" << int(By::Menu) << "Withdraw B-12?";
    // The last call, not the first, is the one named: after H12 and G75 the question is about
    // O-75.
    QTest::newRow("a two-digit O") << "H12 G75" << int(By::Keys) << "Withdraw O-75?";
    QTest::newRow("a one-digit B") << "H12 G7" << int(By::Keys) << "Withdraw B-7?";
}

// The question names the call, offers Yes and No with No the default; No changes nothing.
void TestGameAudience::withdrawQuestion()
{
    QFETCH(QString, calls);
    QFETCH(int, by);
    QFETCH(QString, question);
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    game_driver::play(w, random, calls);
    // Both the board and the display are recorded before the question, so that answering No can be
    // shown to change neither.
    const Game before(w);
    const audience::AudienceState shownBefore = audience_checks::display(w)->state();

    // The data column stores By as an int, so the fetched value is cast back here.
    const game_driver::Question asked = game_driver::withdraw(w, QMessageBox::No, static_cast<By>(by));

    QVERIFY(asked.asked);
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.title, QStringLiteral("Withdraw Last Call"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QVERIFY(Game(w) == before);
    QCOMPARE(audience_checks::display(w)->state(), shownBefore);
    // The call is still out after No, so withdrawing stays available.
    QVERIFY(w.game().withdrawItem()->isEnabled());
}

void TestGameAudience::withdrawRestoresTheStateBefore_data()
{
    // The calls before, then the one withdrawn.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("call");
    QTest::newRow("the first call, by Get Number") << ""
                                                   << "G12";
    QTest::newRow("the first call, by hand") << ""
                                             << "H12";
    QTest::newRow("Get Number after a hand call") << "H75"
                                                  << "G31";
    QTest::newRow("a hand call after Get Number") << "G12 G44"
                                                  << "H5";
    QTest::newRow("a call in another column") << "H1 H16 H31"
                                              << "G60";
    // Hand calls of every number except 37 leave G37 to make the 75th call, so a full board must
    // withdraw back to 74 calls.
    QString all74;
    for (int n = 1; n <= 75; ++n) {
        if (n != 37)
            all74 += QStringLiteral("H%1 ").arg(n);
    }
    QTest::newRow("the 75th call") << all74 << "G37";
}

// Yes puts back exactly what was there before the call: colours, log, display texts and pictures,
// and what the room sees.
void TestGameAudience::withdrawRestoresTheStateBefore()
{
    QFETCH(QString, before);
    QFETCH(QString, call);
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    game_driver::play(w, random, before);
    const Game snapshot(w);
    const audience::AudienceState shownBefore = audience_checks::display(w)->state();
    game_driver::play(w, random, call);
    // The call must have changed the game, or restoring the snapshot would prove nothing.
    QVERIFY(!(Game(w) == snapshot));

    QVERIFY(game_driver::withdraw(w, QMessageBox::Yes).asked);

    const Game after(w);
    QCOMPARE(after.log, snapshot.log);
    QCOMPARE(after.colours, snapshot.colours);
    QCOMPARE(after.number, snapshot.number);
    QCOMPARE(after.letter, snapshot.letter);
    QCOMPARE(after.letterPicture, snapshot.letterPicture);
    QCOMPARE(after.numberPicture, snapshot.numberPicture);
    QCOMPARE(audience_checks::display(w)->state(), shownBefore);
    CHECK_BOARD_INVARIANT(w);
    const QString differs = audience_checks::differsFromBoard(w);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestGameAudience::withdrawOneByOneToEmpty()
{
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    // The list starts with the empty board and gains one snapshot per call, 10 in all. Dropping
    // the last, the current state, leaves for each of the 9 withdrawals the state it must return
    // to.
    QList<Game> snapshots{Game(w)};
    for (const QString &call : QStringLiteral("G12 H75 G31 H46 G1 G60 H16 H17 G45").split(QLatin1Char(' '))) {
        game_driver::play(w, random, call);
        snapshots << Game(w);
    }
    snapshots.removeLast();
    while (!snapshots.isEmpty()) {
        QVERIFY(game_driver::withdraw(w, QMessageBox::Yes).asked);
        // On failure, the message gives how many snapshots remain, which tells which withdrawal
        // went wrong.
        QVERIFY2(Game(w) == snapshots.takeLast(), qPrintable(QString::number(snapshots.size())));
        const QString differs = audience_checks::differsFromBoard(w);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
    QCOMPARE(w.board().callCount(), 0);
    const Shown shown = audience_checks::shown(*audience_checks::display(w));
    QVERIFY(shown.lit.isEmpty());
    QVERIFY(shown.last.isEmpty());
    QVERIFY(shown.count.isEmpty());
    QVERIFY(shown.previous.isEmpty());
    QVERIFY(pixelsDiffer(*audience_checks::display(w), {}, false).isEmpty());
    QVERIFY(!w.game().withdrawItem()->isEnabled());
    // Nothing left to withdraw: Ctrl+Z asks nothing.
    const Game empty(w);
    // The empty state is compared after the attempt: no question is asked and nothing changes.
    QVERIFY(!game_driver::withdraw(w, QMessageBox::Yes).asked);
    QVERIFY(Game(w) == empty);
}

void TestGameAudience::withdrawItemFollowsTheLog()
{
    frmBingo &w = fresh();
    QAction *item = w.game().withdrawItem();
    // The item is enabled exactly while a call is out: a hand call, Get Number and a fresh hand
    // call enable it, while Clear Board, a print and withdrawing the only call each disable it.
    QVERIFY(!item->isEnabled());
    game_driver::handCall(w, 20);
    QVERIFY(item->isEnabled());
    QTest::mouseClick(w.cmdClearBoard(), Qt::LeftButton);
    QVERIFY(!item->isEnabled());
    game_driver::getNumber(w, random, 33);
    QVERIFY(item->isEnabled());
    printSheet(w, random);
    QVERIFY(!item->isEnabled());
    game_driver::handCall(w, 3);
    QVERIFY(item->isEnabled());
    QVERIFY(game_driver::withdraw(w, QMessageBox::Yes, By::Menu).asked);
    QVERIFY(!item->isEnabled());
}

// QTEST_MAIN creates the application object before the test runs, and initTestCase then sets it
// up.
QTEST_MAIN(TestGameAudience)
#include "tst_game_audience.moc"
