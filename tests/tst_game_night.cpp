// A night of games on the real window: the programme edited and read from files, Next Game, claims
// kept and shown to the room, and the night's report printed with its honest messages.
#include "audience/audience_display.h"
#include "audience/audience_state.h"
#include "caller/board_controls.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "checking/check_card_dialog.h"
#include "design/application.h"
#include "game/audience_items.h"
#include "game/game_menu.h"
#include "game/game_session.h"
#include "game/night_items.h"
#include "game/pattern_choice.h"
#include "night/programme_dialog.h"
#include "night/programme_file.h"
#include "numbered/card_code.h"
#include "popup/splash_message.h"
#include "room/room_state.h"
#include "support/game_driver.h"
#include "support/modal_answer.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using patterns::Pattern;
using patterns::PatternKind;

namespace {

// The programme file read by the window tests: three games, with no Prize line for the second,
// which is why Game 2's prize is expected to be empty. Its Cards line says ten cards of set 4821
// were printed, and that count is what the claim note about place 017 relies on.
const QByteArray kProgramme = "Bingo Caller programme\n"
                              "Cards: 4821, 10 cards\n"
                              "Game: Early Bird\nPattern: Four Corners\nPrize: Ten pounds\n"
                              "Game: Top Line\nPattern: Any Line\n"
                              "Game: Full House\nPattern: Blackout\nPrize: Fifty pounds\n";
// Card 4821-0179: no FREE centre; its four corners are 2, 68, 5 and 67. Place 000 of set 4821 is one of the
// ten printed, place 017 not.
const QString kCode = QStringLiteral("4821-0179");
// A fixed clock handed to the session through its seams, so a claim's recorded time can be
// compared exactly instead of against the wall clock.
const QDateTime kNight(QDate(2026, 12, 11), QTime(19, 30), Qt::UTC);

// Writes `text` to `name` inside `folder` and returns the path; WriteOnly truncates, so a later
// write under the same name replaces the file. For the empty row, zero bytes are written and 0
// equals the size, so an empty file is made rather than an abort.
QString write(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // The open is tested first so nothing is written to an unopened file. A short write aborts the
    // whole run with qFatal, because this helper returns a path and cannot use QVERIFY.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the test's file");
    return path;
}

// The text of a question or message box, and the button pressed.
QString answerBox(QWidget *modal, QMessageBox::StandardButton button)
{
    // pressOn presses `button` on the modal and gives back the box, or null when the modal is not
    // a message box; the placeholder then makes the caller's comparison fail visibly.
    QMessageBox *box = ModalAnswer::pressOn(modal, button);
    return box ? box->text() : QStringLiteral("<not a message box>");
}

// The list's texts in row order, exactly as the caller sees them, such as "1. Early Bird — Four
// Corners".
QStringList entries(const ProgrammeDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.gameList()->count(); ++i)
        texts << dialog.gameList()->item(i)->text();
    return texts;
}

} // namespace

// Each slot builds its own window or dialog; `folder`, `random` and `chosenFile` are shared
// members that outlive single tests.
class TestGameNight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    // Runs after every test, so no window or popup from one test is read by the next; popupText
    // would otherwise find a stale message.
    void cleanup()
    {
        window.reset();
        modSplashMessage::UnloadPopup();
    }

    void theDialogAddsRemovesAndMovesGames();
    void badFilesAreNamedAndChangeNothing_data();
    void badFilesAreNamedAndChangeNothing();
    void savedWhereTheCallerSays();
    void enterAfterOpenMeansOk();
    void nextGameStepsThroughTheProgramme();
    void aClaimIsKeptAndShownToTheRoom();
    void theReportsMessagesAreHonest_data();
    void theReportsMessagesAreHonest();

private:
    // Returns a window whose night has kProgramme opened, or aborts the run.
    frmBingo &withProgramme();

    // One temporary folder for the whole run; files written under the same name are overwritten
    // per test or data row.
    QTemporaryDir folder;
    std::unique_ptr<frmBingo> window;
    ScriptedRandom random;
    // The path the night items' file seam returns for any parent and any use.
    QString chosenFile;
};

// Builds the window with the fixed clock, writes the programme, routes the file chooser to it,
// then opens the Programme dialog and presses Open before accepting. QVERIFY cannot be used here
// because the function returns a reference, so failures go through qFatal.
frmBingo &TestGameNight::withProgramme()
{
    GameSession::Seams seams;
    seams.now = [] { return kNight; };
    window = game_driver::freshWindow(random, std::move(seams));
    chosenFile = write(folder, QStringLiteral("friday.txt"), kProgramme);
    NightItems &night = window->game().night();
    // The first seam chooses the file and the second is left empty; theReportsMessagesAreHonest
    // fills the second with a printer factory.
    night.setSeams({[this](QWidget *, ProgrammeDialog::FileUse) { return chosenFile; }, {}});
    const bool answered = answerModal([&night] { night.programmeItem()->trigger(); }, [](QWidget *modal) {
        auto *dialog = qobject_cast<ProgrammeDialog *>(modal);
        if (!dialog)
            return;
        // Open must come before accept so the file is read through the seam while the dialog is
        // still up.
        dialog->openButton()->click();
        dialog->accept();
    });
    // Three games is kProgramme's count; any other count means the file was not read.
    if (!answered || window->session().night().programme().games.size() != 3)
        qFatal("the programme was not opened");
    return *window;
}

// Worked order: after Add the list is Early Bird, Top Line, Full House with row 1 current; Up
// gives Top Line first; two Downs give Early Bird, Full House, Top Line; removing row 0 leaves
// Full House, Top Line.
void TestGameNight::theDialogAddsRemovesAndMovesGames()
{
    night::Programme programme;
    programme.games = {{QStringLiteral("Early Bird"), Pattern::standard(PatternKind::FourCorners), {}, {}},
                       {QStringLiteral("Full House"), Pattern::standard(PatternKind::Blackout), {}, {}}};
    ProgrammeDialog dialog(programme);
    // An entry is number, name, then pattern, with the prize only when there is one, each part
    // after an em dash.
    QCOMPARE(entries(dialog), (QStringList{"1. Early Bird \u2014 Four Corners", "2. Full House \u2014 Blackout"}));
    // The first row is current at the start, so Up has nowhere to go.
    QVERIFY(!dialog.upButton()->isEnabled());
    dialog.addButton()->click();
    QTest::keyClicks(dialog.nameField(), QStringLiteral("Top Line"));
    QTest::keyClicks(dialog.prizeField(), QStringLiteral("Wine"));
    dialog.patternBox()->setCurrentIndex(dialog.patternBox()->findText(QStringLiteral("X")));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand for the dialog to take the pattern.
    emit dialog.patternBox()->activated(dialog.patternBox()->currentIndex());
    QCOMPARE(entries(dialog), (QStringList{"1. Early Bird \u2014 Four Corners", "2. Top Line \u2014 X \u2014 Wine",
                                           "3. Full House \u2014 Blackout"}));
    dialog.upButton()->click();
    QCOMPARE(dialog.gameList()->currentRow(), 0);
    QVERIFY(!dialog.upButton()->isEnabled());
    dialog.downButton()->click();
    dialog.downButton()->click();
    QVERIFY(!dialog.downButton()->isEnabled());
    QCOMPARE(dialog.programme().games.back().name, QStringLiteral("Top Line"));
    dialog.gameList()->setCurrentRow(0);
    dialog.removeButton()->click();
    QCOMPARE(entries(dialog), (QStringList{"1. Full House \u2014 Blackout", "2. Top Line \u2014 X \u2014 Wine"}));
    dialog.removeButton()->click();
    dialog.removeButton()->click();
    QVERIFY(entries(dialog).isEmpty());
    // An empty programme leaves nothing to remove or save, so both buttons are off.
    QVERIFY(!dialog.removeButton()->isEnabled() && !dialog.saveButton()->isEnabled());
}

// Each row is a file's content and the words its error message must contain.
void TestGameNight::badFilesAreNamedAndChangeNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("words");
    QTest::newRow("empty") << QByteArray() << "\u201cbad.txt\u201d is empty";
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 10) << "is not a text file";
    QTest::newRow("truncated") << QByteArray("Bingo Caller programme\nGame: Early Bird\nPattern: Four Corners\nGame: Ful")
                               << "ends before game 2, \u201cFul\u201d, has its pattern";
    QTest::newRow("pattern out of range") << QByteArray("Bingo Caller programme\nGame: A\nPattern: Custom\n"
                                                        "X . . . . X\n")
                                          << "line 4: a custom pattern has five rows of five cells";
    QTest::newRow("count out of range") << QByteArray("Bingo Caller programme\nCards: 9290, 1001 cards\n")
                                        << "line 2: 1001 cards is out of range";
    // Ten mebibytes of one repeated letter, so only the size is at fault.
    QTest::newRow("10 MB") << QByteArray(10 * 1024 * 1024, 'x') << "is 10 MB, too large for a programme";
}

// The dialog starts from a one-game programme with a prize. Opening each bad file must show a
// message that names the fault and ends by saying nothing changed, and both the programme and the
// list must stay as they were.
void TestGameNight::badFilesAreNamedAndChangeNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, words);
    night::Programme before;
    before.games = {{QStringLiteral("Early Bird"), Pattern::standard(PatternKind::FourCorners), QStringLiteral("\u00a35"),
                     {}}};
    const QString path = write(folder, QStringLiteral("bad.txt"), text);
    // The seam returns bad.txt's path for every use, so Open reads it.
    ProgrammeDialog dialog(before, nullptr, [&path](QWidget *, ProgrammeDialog::FileUse) { return path; });
    QString said;
    QVERIFY(answerModal([&dialog] { dialog.openButton()->click(); },
                        [&said](QWidget *modal) { said = answerBox(modal, QMessageBox::Ok); }));
    QVERIFY2(said.contains(words), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("Nothing was changed.")), qPrintable(said));
    QCOMPARE(dialog.programme(), before);
    QCOMPARE(entries(dialog), QStringList{QStringLiteral("1. Early Bird \u2014 Four Corners \u2014 \u00a35")});
}

// The seam gives a path only for Save, so a save that asked for any other use would get an empty
// name. Listing hidden files too checks that only week.txt is left beside it, and reading it back
// must give the same programme.
void TestGameNight::savedWhereTheCallerSays()
{
    QTemporaryDir here;
    // `*read.programme` assumes kProgramme parses; the other tests rely on the same text.
    const programme_file::Result read = programme_file::parse(kProgramme, QStringLiteral("x"));
    const QString path = here.filePath(QStringLiteral("week.txt"));
    ProgrammeDialog dialog(*read.programme, nullptr, [&path](QWidget *, ProgrammeDialog::FileUse use) {
        return use == ProgrammeDialog::FileUse::Save ? path : QString();
    });
    dialog.saveButton()->click();
    QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("week.txt")});
    QCOMPARE(*programme_file::read(path).programme, *read.programme);
}

// Open… pressed, then Enter: the programme read is the one accepted, not a second Open….
void TestGameNight::enterAfterOpenMeansOk()
{
    // The dialog is shown without exec and must be active before keys are sent to it, or the
    // Return would go elsewhere.
    const QString path = write(folder, QStringLiteral("week.txt"), kProgramme);
    int asked = 0;
    ProgrammeDialog dialog({}, nullptr, [&](QWidget *, ProgrammeDialog::FileUse) {
        ++asked;
        return path;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ModalAnswer::click(dialog.openButton());
    // Exactly one file request from the single Open press.
    QCOMPARE(asked, 1);
    QCOMPARE(dialog.programme().games.size(), 3);
    QVERIFY2(QApplication::focusWidget(), "nothing has the keyboard");
    // If Open had stayed the default button, this Return would ask for a file again and `asked`
    // would become 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(asked, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void TestGameNight::nextGameStepsThroughTheProgramme()
{
    frmBingo &w = withProgramme();
    // Re-read on each call, so every comparison sees the room's view at that moment.
    const auto state = [&w] { return AudienceItems::roomView(w.session().state()); };
    QCOMPARE(state().gameTitle, QString());
    game_driver::play(w, random, QStringLiteral("H12 H40"));

    QString asked;
    // Refusing the first game must leave the calls H12 and H40 untouched.
    QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_N, Qt::ControlModifier); },
                        [&asked](QWidget *modal) { asked = answerBox(modal, QMessageBox::No); }));
    QCOMPARE(asked, QStringLiteral("Start Game 1 of 3: Early Bird?"));
    QCOMPARE(w.board().calls(), (QList<qint16>{12, 40}));

    // Each tuple holds const char* literals, hence the fromUtf8 conversions below.
    for (const auto &[title, name, pattern, prize] :
         {std::tuple{"Game 1 of 3", "Early Bird", "Four Corners", "Ten pounds"},
          std::tuple{"Game 2 of 3", "Top Line", "Any Line", ""},
          std::tuple{"Game 3 of 3", "Full House", "Blackout", "Fifty pounds"}}) {
        // Calls made before each Yes; answering Yes must clear them.
        game_driver::play(w, random, QStringLiteral("H7 G33"));
        QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_N, Qt::ControlModifier); },
                            [&asked](QWidget *modal) { asked = answerBox(modal, QMessageBox::Yes); }));
        QCOMPARE(asked, QStringLiteral("Start %1: %2?").arg(QString::fromUtf8(title), QString::fromUtf8(name)));
        // Cleared as Clear Board clears it, and the game's pattern in play, ticked in the menu.
        QCOMPARE(w.board().calls(), QList<qint16>());
        QVERIFY(w.board().lblNumberPickedText().isEmpty());
        QCOMPARE(w.game().patternChoice().pattern().name(), QString::fromUtf8(pattern));
        QVERIFY(w.game().patternChoice().item(w.game().patternChoice().pattern().kind())->isChecked());
        QCOMPARE(state().gameTitle, QString::fromUtf8(title));
        QCOMPARE(state().gameName, QString::fromUtf8(name));
        QCOMPARE(state().prize, QString::fromUtf8(prize));
        QCOMPARE(state().patternName, QString::fromUtf8(pattern));
    }
    // After the last game, Ctrl+N gives only an Ok message and keeps the board, so the call 75
    // stays.
    game_driver::play(w, random, QStringLiteral("H75"));
    QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_N, Qt::ControlModifier); },
                        [&asked](QWidget *modal) { asked = answerBox(modal, QMessageBox::Ok); }));
    QCOMPARE(asked, QStringLiteral("The programme is finished: Game 3 of 3, Full House, was the last game. "
                                   "The board stays as it is."));
    QCOMPARE(w.board().calls(), QList<qint16>{75});
    QCOMPARE(state().gameTitle, QStringLiteral("Game 3 of 3"));
    // Four is one more than the programme's three games, because H12 and H40 were called before
    // Game 1 started.
    QCOMPARE(w.session().night().playedGames().size(), 4);
}

void TestGameNight::aClaimIsKeptAndShownToTheRoom()
{
    frmBingo &w = withProgramme();
    // Yes starts Game 1, so Four Corners is the pattern in play.
    QVERIFY(answerModal([&w] { game_driver::key(w, Qt::Key_N, Qt::ControlModifier); },
                        [](QWidget *modal) { answerBox(modal, QMessageBox::Yes); }));
    // The four corners of 4821-0179 named above kCode, so its check should be a bingo.
    game_driver::play(w, random, QStringLiteral("H2 H68 H5 H67"));
    QString note;
    // Opens Check a Card, types the code and presses Enter, records the note, presses Show when
    // asked to, then rejects the dialog; it returns whether the dialog appeared.
    const auto checkAndShow = [&](const QString &code, bool show) {
        return answerModal([&w] { game_driver::key(w, Qt::Key_K, Qt::ControlModifier); }, [&](QWidget *modal) {
            auto *dialog = qobject_cast<CheckCardDialog *>(modal);
            if (!dialog)
                return;
            QTest::keyClicks(dialog->codeField(), code);
            QTest::keyClick(dialog->codeField(), Qt::Key_Return);
            note = dialog->noteLabel()->text();
            if (show)
                ModalAnswer::click(dialog->showButton());
            dialog->reject();
        });
    };
    // Place 000 is among the ten printed cards, so no note appears.
    QVERIFY(checkAndShow(card_code::format(4821, 0), false));
    QCOMPARE(note, QString());
    QVERIFY(checkAndShow(kCode, true));
    QCOMPARE(note, QStringLiteral("Not one of tonight's cards: place 017 of set 4821, only 10 cards were printed"));

    const night::Night &night = w.session().night();
    // Both checks were kept as claims, the one that was not shown as well; the last is
    // 4821-0179's.
    QCOMPARE(night.claims().size(), 2);
    const night::Claim &claim = night.claims().back();
    QCOMPARE(claim.time, kNight);
    QVERIFY(claim.verdict.complete);
    QCOMPARE(claim.callCount, 4);
    // The last of H2 H68 H5 H67, and four calls in all.
    QCOMPARE(claim.lastCall, 67);

    // The room's display opened, the card on it; the calls stay.
    AudienceItems &audience = w.game().audience();
    QVERIFY(audience.isOpen());
    const audience::AudienceState &shown = audience.display()->state();
    QVERIFY(shown.shownCard);
    QCOMPARE(shown.shownCard->code, kCode);
    QCOMPARE(shown.shownCard->verdict, QStringLiteral("BINGO"));
    QVERIFY(shown.shownCard->good);
    QCOMPARE(shown.shownCard->numbers[0], 2);
    // Cell 0 holds the corner 2, so it is called and outlined; cell 1 is outside the Four Corners
    // outline.
    QVERIFY(shown.shownCard->called[0] && shown.shownCard->outlined[0] && !shown.shownCard->outlined[1]);
    QCOMPARE(shown.calls, (QList<qint16>{2, 68, 5, 67}));
    QCOMPARE(shown.gameTitle, QStringLiteral("Game 1 of 3"));
    // The room's web page shows the same game and claim.
    room::RoomState page{AudienceItems::roomView(w.session().state()), {}, {}};
    NightItems::addToRoomPage(page, w.session().state());
    QCOMPARE(page.game, (room::GameStrip{1, 3, QStringLiteral("Early Bird"), QStringLiteral("Four Corners"),
                                         QStringLiteral("Ten pounds")}));
    QVERIFY(page.claim);
    QCOMPARE(page.claim->code, kCode);
    QVERIFY(page.claim->bingo);
    QCOMPARE(page.claim->cells.size(), 25);
    QCOMPARE(page.claim->cells.front(), 2);
    QVERIFY(page.claim->marked.front() && !page.claim->marked[1]);
    // A fixed size, so the saved grab has the same dimensions on every run.
    audience.display()->resize(1280, 720);
    game_driver::saveGrab(audience.display(), QStringLiteral("night-claim"));

    // A call keeps it; "Hide Claimed Card" takes it off.
    game_driver::play(w, random, QStringLiteral("H40"));
    QVERIFY(audience.display()->state().shownCard);
    QCOMPARE(audience.display()->state().calls.size(), 5);
    QVERIFY(w.game().night().hideClaimItem()->isEnabled());
    w.game().night().hideClaimItem()->trigger();
    QVERIFY(!audience.display()->state().shownCard);
    QVERIFY(!w.game().night().hideClaimItem()->isEnabled());

    // Shown again, then the board cleared: the game is over and so is the showing.
    QVERIFY(checkAndShow(kCode, true));
    QVERIFY(audience.display()->state().shownCard);
    // Clearing the board ends the game, and with it the showing of the claim.
    w.cmdClearBoard()->click();
    QVERIFY(!audience.display()->state().shownCard);
    // Closes the room's display before cleanup destroys the window.
    audience.setOpen(false);
}

// failAt -1 lets every printer operation pass; `printer` false makes the factory return no
// printer.
void TestGameNight::theReportsMessagesAreHonest_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<QString>("message");
    QTest::newRow("sent") << -1 << true << "Night's Report Sent to Printer";
    QTest::newRow("failed") << 3 << true << "Printing Failed - Report Not Printed";
    QTest::newRow("no printer") << -1 << false << "No Printer Found - Report Not Printed";
}

void TestGameNight::theReportsMessagesAreHonest()
{
    QFETCH(int, failAt);
    QFETCH(bool, printer);
    QFETCH(QString, message);
    frmBingo &w = withProgramme();
    game_driver::play(w, random, QStringLiteral("H2 H68"));
    auto record = std::make_shared<PrintRecord>();
    record->failAt = failAt;
    NightItems &night = w.game().night();
    // The factory holds its own copy of `record`, so the shared pointer outlives this scope for as
    // long as the factory does.
    night.setSeams({{}, [record, printer]() -> std::unique_ptr<Printer> {
                        if (!printer)
                            return nullptr;
                        return std::make_unique<RecordingPrinter>(record);
                    }});
    // The report is the first action of the report menu.
    night.reportMenu()->actions().front()->trigger();
    QCOMPARE(print_checks::popupText(), message);
    // Printing the report, whether or not it succeeds, must leave the game's calls as they were.
    QCOMPARE(w.board().calls(), (QList<qint16>{2, 68}));
    if (failAt < 0 && printer) {
        QStringList lines;
        for (const PrinterOp &op : record->ops)
            if (op.kind == PrinterOp::PrintLine)
                lines << op.text;
        // The calls are listed in order with their column letters: 2 under B and 68 under O.
        QVERIFY2(lines.contains(QStringLiteral("    1. B-2  2. O-68")), qPrintable(lines.join(u'\n')));
        // A completed report ends its document as the last operation.
        QCOMPARE(record->ops.back().kind, PrinterOp::EndDocument);
    }
}

QTEST_MAIN(TestGameNight)
#include "tst_game_night.moc"
