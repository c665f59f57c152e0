// What a screen reader finds in the window: each board cell's letter, number and state, kept up
// to date as cells change colour, and the texts of the buttons, the call log and the popup.
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAccessible>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

QString nameOf(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    // A widget without an accessible interface gets a marker text, so the comparison fails instead
    // of dereferencing null.
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

// The first cell whose name does not match its colour, or an empty text when all do.
QString cellNameAstray(const frmBingo &window)
{
    // Index i is cell number i + 1, which the message reports; the check passes only when every
    // name ends with the suffix its colour calls for.
    for (int i = 0; i < board::kNumbers; ++i) {
        const bool called = window.board().cellColour(i) == board::kPlayed;
        const QString name = nameOf(window.lblNumber(i));
        if (!name.endsWith(called ? QStringLiteral(", called") : QStringLiteral(", not called")))
            return QStringLiteral("cell %1 is %2 but reads '%3'").arg(i + 1).arg(called ? "yellow" : "white", name);
    }
    return {};
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void init()
    {
        // Each test function gets a new window fed by the shared scripted draws; the pointer stays
        // valid because cleanup destroys the window while draws still lives.
        window = std::make_unique<frmBingo>();
        window->setRandomSource(&draws);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // Removes any splash popup shown during the test, such as the one controlsExposeTheirText
        // opens.
        modSplashMessage::UnloadPopup();
        window.reset();
    }

    void cellNamesFollowTheGame_data();
    void cellNamesFollowTheGame();
    void everyCellReadsItsState();
    void controlsExposeTheirText();

private:
    std::unique_ptr<frmBingo> window;
    ScriptedRandom draws;
};

void TestAccessibility::cellNamesFollowTheGame_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    // These are the first and last numbers of each letter's column, so a boundary off by one
    // produces the wrong letter.
    for (const auto &[n, letter] : {std::pair{1, "B"},
                                    {15, "B"},
                                    {16, "I"},
                                    {30, "I"},
                                    {31, "N"},
                                    {45, "N"},
                                    {46, "G"},
                                    {60, "G"},
                                    {61, "O"},
                                    {75, "O"}})
        QTest::addRow("%d", n) << n << QString::fromLatin1(letter);
}

void TestAccessibility::cellNamesFollowTheGame()
{
    QFETCH(int, number);
    QFETCH(QString, letter);
    // Cells are indexed from zero, so number 1 is cell 0.
    NumberCell *cell = window->lblNumber(number - 1);
    const QString base = letter + QLatin1Char(' ') + QString::number(number);
    QCOMPARE(nameOf(cell), base + QStringLiteral(", not called"));

    QTest::mousePress(cell, Qt::LeftButton); // called by hand
    QCOMPARE(nameOf(cell), base + QStringLiteral(", called"));
    // Clear Board has to reset the name as well as the colour before the draw path is tried.
    QTest::mouseClick(window->cmdClearBoard(), Qt::LeftButton);
    QCOMPARE(nameOf(cell), base + QStringLiteral(", not called"));

    // Queues exactly one draw, which the single Get Number click below consumes.
    draws.pushNumber(number); // drawn by Get Number
    QTest::mouseClick(window->cmdGenerateNumber(), Qt::LeftButton);
    QCOMPARE(nameOf(cell), base + QStringLiteral(", called"));
    // Only what a screen reader hears changed: the cell still shows just its number.
    QCOMPARE(cell->text(), QString::number(number));
}

void TestAccessibility::everyCellReadsItsState()
{
    const QString fresh = cellNameAstray(*window);
    QVERIFY2(fresh.isEmpty(), qPrintable(fresh));
    // Three draws serve two clicks: the repeated 7 is consumed and discarded, so the second click
    // calls 52.
    draws.pushNumber(7);
    draws.pushNumber(7); // drawn again: already called, so the draw goes on
    draws.pushNumber(52);
    QTest::mouseClick(window->cmdGenerateNumber(), Qt::LeftButton);
    QTest::mouseClick(window->cmdGenerateNumber(), Qt::LeftButton);
    // Cell index 69 is number 70, called by hand as the third call.
    QTest::mousePress(window->lblNumber(69), Qt::LeftButton);
    QCOMPARE(window->board().callCount(), 3);
    const QString midGame = cellNameAstray(*window);
    QVERIFY2(midGame.isEmpty(), qPrintable(midGame));
    QTest::mouseClick(window->cmdClearBoard(), Qt::LeftButton);
    const QString cleared = cellNameAstray(*window);
    QVERIFY2(cleared.isEmpty(), qPrintable(cleared));
}

void TestAccessibility::controlsExposeTheirText()
{
    QCOMPARE(nameOf(window->cmdGenerateNumber()), QStringLiteral("Get Number"));
    QCOMPARE(nameOf(window->cmdClearBoard()), QStringLiteral("Clear Board"));

    draws.pushNumber(12);
    QTest::mouseClick(window->cmdGenerateNumber(), Qt::LeftButton);
    QAccessibleInterface *log = QAccessible::queryAccessibleInterface(window->lstOrderNumber());
    QVERIFY(log);
    QCOMPARE(log->text(QAccessible::Name), QStringLiteral("Order Of Picked"));
    QCOMPARE(log->childCount(), 1);
    // The log entry has leading spaces and a hyphen, unlike the cell names' "B 12".
    QCOMPARE(log->child(0)->text(QAccessible::Name), QStringLiteral("   B-12"));

    // The label's name is compared with MessageText, so the text is set before ShowMessage.
    modSplashMessage::MessageText = QStringLiteral("No Numbers Left - Start New Game");
    modSplashMessage::ShowMessage();
    QVERIFY(modSplashMessage::Popup());
    QCOMPARE(nameOf(modSplashMessage::Popup()->Label1()), modSplashMessage::MessageText);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
