// Numbered cards and checking a claimed card through the caller's window: the print menu's
// "Numbered Cards…" to a recording printer and through a private CUPS scheduler, "Check a Card"
// on the game's calls, and the pattern chosen in the Game menu.
#include "audience/audience_display.h"
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "cards/sheet_layout.h"
#include "checking/check_card_dialog.h"
#include "checking/custom_pattern_dialog.h"
#include "checking/pattern_toggle.h"
#include "cups/private_cups.h"
#include "cups/spooled_page.h"
#include "design/application.h"
#include "design/layout.h"
#include "game/game_menu.h"
#include "game/pattern_choice.h"
#include "numbered/card_code.h"
#include "numbered/numbered_card.h"
#include "numbered/numbered_job.h"
#include "popup/splash_message.h"
#include "support/audience_checks.h"
#include "support/board_checks.h"
#include "support/game_driver.h"
#include "support/modal_answer.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using board_checks::Game;
using numbered::NumberedCard;
using patterns::PatternKind;
using print_checks::kFailed;
using print_checks::kFooter;
using print_checks::kNoPrinter;
using print_checks::kSent;
using print_checks::popupText;

Q_DECLARE_METATYPE(patterns::PatternKind)

namespace {

constexpr int kCards = 4;
constexpr int kPlaces = 30; // a card's header letters and 25 cells
// A card: its grid, then its places drawn sharp.
constexpr int kCardOps = 1 + kPlaces;
// A page: its cards, the codes' size, three operations a code, the printer's size again, the footer.
constexpr int kOpsPerPage = kCards * kCardOps + 1 + 3 * kCards + 1 + 5;
constexpr int kFirstCode = kCards * kCardOps + 1;
// The draw that picks the job's set.
constexpr float kSetDraw = 0.25f;

// The picture at place 0..29 of a card, in the order a card is drawn.
qint16 pictureAt(const NumberedCard &card, int place)
{
    if (place < 5)
        return static_cast<qint16>(sheet::kLetterB + place);
    return card.numbers[(place - 5) / 5][(place - 5) % 5];
}

// A page of numbered cards as it must come out: each card's grid and its pictures drawn sharp at
// the sheet's places, each card's code above its header row, the footer, without the page's end.
QList<PrinterOp> expectedPage(const QList<NumberedCard> &cards)
{
    namespace design = layout::sheet;
    QList<PrinterOp> ops;
    for (int card = 0; card < cards.size(); ++card) {
        const QList<QRectF> places = sheet::cardPlaces(card);
        ops << PrinterOp::grid(QRectF(places[0].topLeft(), QSizeF(5 * sheet::kCell, 6 * sheet::kCell)), QSize(5, 6));
        for (int place = 0; place < kPlaces; ++place)
            ops << PrinterOp::sharp(pictureAt(cards[card], place), places[place]);
    }
    ops << PrinterOp::of(PrinterOp::SetFontSize, design::kCodePoints);
    for (int card = 0; card < cards.size(); ++card)
        ops << PrinterOp::of(PrinterOp::SetCurrentX, sheet::kColumnX[card][0])
            << PrinterOp::of(PrinterOp::SetCurrentY, sheet::kHeaderY[card] - design::kCodeRise)
            << PrinterOp::of(PrinterOp::PrintLine, 0, cards[card].code);
    ops << PrinterOp::of(PrinterOp::SetFontSize, 12) << PrinterOp::of(PrinterOp::SetCurrentY, 13960)
        << PrinterOp::of(PrinterOp::PrintEmptyLine) << PrinterOp::of(PrinterOp::SetFontSize, 24)
        << PrinterOp::of(PrinterOp::SetCurrentX, 3400) << PrinterOp::of(PrinterOp::PrintLine, 0, kFooter);
    return ops;
}

// The first operation of page `page` (from 0): each page after the first follows a NewPage.
int pageStart(int page) { return page * (kOpsPerPage + 1); }

// What the check dialog showed for a code typed into it.
struct Check {
    bool opened = false;
    QString title;
    QString opening; // the message before anything is typed
    QString message;
    QString verdict;
    QString detail;
    QString wrongCode; // the message for the same code with its last digit changed
};

// The code with its check digit changed: no card has it.
QString mistyped(const QString &code)
{
    QString wrong = code;
    wrong.back() = QChar(u'0' + (wrong.back().digitValue() + 1) % 10);
    return wrong;
}

void typeCode(CheckCardDialog &dialog, const QString &code)
{
    QTest::keyClicks(dialog.codeField(), code);
    QTest::keyClick(dialog.codeField(), Qt::Key_Return);
}

// Ctrl+K on the window, the code typed and checked, then a mistyped one, then Close.
Check checkCard(frmBingo &window, const QString &code)
{
    Check seen;
    seen.opened = answerModal([&window] { game_driver::key(window, Qt::Key_K, Qt::ControlModifier); },
                              [&seen, &code](QWidget *modal) {
                                  auto *dialog = qobject_cast<CheckCardDialog *>(modal);
                                  auto *buttons = modal->findChild<QDialogButtonBox *>();
                                  if (!dialog || !buttons)
                                      return;
                                  seen.title = dialog->windowTitle();
                                  seen.opening = dialog->messageLabel()->text();
                                  typeCode(*dialog, code);
                                  seen.message = dialog->messageLabel()->text();
                                  seen.verdict = dialog->verdictLabel()->text();
                                  seen.detail = dialog->detailLabel()->text();
                                  typeCode(*dialog, mistyped(code));
                                  seen.wrongCode = dialog->messageLabel()->text();
                                  ModalAnswer::click(buttons->button(QDialogButtonBox::Close));
                              });
    return seen;
}

// The numbers of a card under the cells of `cells`, the FREE centre left out, in board order.
QList<int> numbersUnder(const NumberedCard &card, patterns::CellMask cells)
{
    QList<int> numbers;
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 5; ++row) {
            if ((cells & patterns::cellBit(column, row)) && card.numbers[column][row] != 0)
                numbers << card.numbers[column][row];
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

class TestGameCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void fiftyPagesAsOneDocument_data();
    void fiftyPagesAsOneDocument();
    void failureAtAnyPage_data();
    void failureAtAnyPage();
    void noPrinter();
    void cancelledDialogPrintsNothing();
    void twentyFivePagesThroughCups();

    void checkACardThroughTheWindow_data();
    void checkACardThroughTheWindow();
    void patternMenu_data();
    void patternMenu();
    void customPattern();

private:
    frmBingo &fresh();
    void printTo(const std::shared_ptr<PrintRecord> &record);

    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<frmBingo> window;
    ScriptedRandom random;
};

void TestGameCards::initTestCase()
{
    design::setUpApplication();
    cups = std::make_unique<PrivateCups>();
    cups->useFromThisProcess();
    QVERIFY2(cups->start(), qPrintable(cups->diagnostics()));
    QVERIFY2(cups->addHoldingQueue(QStringLiteral("cards")), qPrintable(cups->diagnostics()));
    QVERIFY2(cups->setDefault(QStringLiteral("cards")), qPrintable(cups->diagnostics()));
}

void TestGameCards::cleanup()
{
    window.reset();
    modSplashMessage::UnloadPopup();
    Screen::setMousePointer(Screen::kDefault);
}

frmBingo &TestGameCards::fresh()
{
    random = ScriptedRandom();
    window = game_driver::freshWindow(random);
    return *window;
}

void TestGameCards::printTo(const std::shared_ptr<PrintRecord> &record)
{
    window->cards().setPrinterFactory(recordingPrinters(record));
}

void TestGameCards::fiftyPagesAsOneDocument_data()
{
    QTest::addColumn<bool>("freeCentre");
    QTest::newRow("FREE centre") << true;
    QTest::newRow("no FREE centre") << false;
}

void TestGameCards::fiftyPagesAsOneDocument()
{
    QFETCH(bool, freeCentre);
    constexpr int kPages = 50;
    frmBingo &w = fresh();
    game_driver::play(w, random, QStringLiteral("G12 H44 G70 H20"));
    const Game before(w);
    auto record = std::make_shared<PrintRecord>();
    printTo(record);
    random.push(kSetDraw);

    QVERIFY(game_driver::printNumbered(w, kPages, freeCentre));

    QCOMPARE(popupText(), kSent);
    CHECK_ONE_ARROW();
    QVERIFY(Game(w) == before);
    QCOMPARE(record->printersMade, 1);
    QCOMPARE(record->printersDestroyed, 1);
    QCOMPARE(record->ops.size(), pageStart(kPages));
    int newPages = 0;
    int ends = 0;
    for (const PrinterOp &op : record->ops) {
        newPages += op.kind == PrinterOp::NewPage ? 1 : 0;
        ends += op.kind == PrinterOp::EndDocument ? 1 : 0;
    }
    QCOMPARE(newPages, kPages - 1);
    QCOMPARE(ends, 1);

    QSet<QString> codes;
    int set = -1;
    for (int page = 0; page < kPages; ++page) {
        const int start = pageStart(page);
        QList<NumberedCard> cards;
        for (int card = 0; card < kCards; ++card) {
            const QString code = record->ops.value(start + kFirstCode + 3 * card + 2).text;
            const std::optional<NumberedCard> regenerated = numbered::cardFromCode(code);
            QVERIFY2(regenerated, qPrintable(QStringLiteral("page %1: no card has code '%2'").arg(page + 1).arg(code)));
            QCOMPARE(regenerated->freeCentre, freeCentre);
            const card_code::Reading reading = card_code::read(code);
            QVERIFY(set < 0 || reading.set == set); // one set for the whole job
            set = reading.set;
            codes << code;
            cards << *regenerated;
        }
        // Every picture at its place, and the numbers under each code the card's own.
        QCOMPARE(record->ops.mid(start, kOpsPerPage), expectedPage(cards));
        QCOMPARE(record->ops.value(start + kOpsPerPage).kind,
                 page + 1 < kPages ? PrinterOp::NewPage : PrinterOp::EndDocument);
    }
    QCOMPARE(codes.size(), kPages * kCards);
}

void TestGameCards::failureAtAnyPage_data()
{
    QTest::addColumn<int>("failAt");
    QTest::newRow("the first operation") << 0;
    QTest::newRow("mid first page") << 57;
    QTest::newRow("a code on the first page") << kFirstCode + 4;
    QTest::newRow("the second page's start") << kOpsPerPage;
    QTest::newRow("the second page's first picture") << pageStart(1);
    QTest::newRow("mid page 25") << pageStart(24) + 60;
    QTest::newRow("the footer of page 37") << pageStart(36) + kOpsPerPage - 1;
    QTest::newRow("the last page's end of the document") << pageStart(50) - 1;
}

// Whatever page fails, nothing is sent, the game in progress stays, and the message says so.
void TestGameCards::failureAtAnyPage()
{
    QFETCH(int, failAt);
    frmBingo &w = fresh();
    game_driver::play(w, random, QStringLiteral("H5 G61 G33"));
    const Game before(w);
    auto record = std::make_shared<PrintRecord>();
    record->failAt = failAt;
    printTo(record);
    random.push(kSetDraw);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Printing failed: operation %1 refused").arg(failAt)));

    QVERIFY(game_driver::printNumbered(w, 50, true));

    QCOMPARE(record->ops.size(), failAt);
    for (const PrinterOp &op : record->ops)
        QVERIFY(op.kind != PrinterOp::EndDocument);
    QCOMPARE(record->printersDestroyed, record->printersMade);
    QCOMPARE(popupText(), kFailed);
    QVERIFY(Game(w) == before);
    CHECK_ONE_ARROW();
}

void TestGameCards::noPrinter()
{
    frmBingo &w = fresh();
    game_driver::play(w, random, QStringLiteral("H5 G61"));
    const Game before(w);
    bool asked = false;
    w.cards().setPrinterFactory([&asked] {
        asked = true;
        return std::unique_ptr<Printer>();
    });
    QVERIFY(game_driver::printNumbered(w, 3, true));
    QVERIFY(asked);
    QCOMPARE(popupText(), kNoPrinter);
    QVERIFY(Game(w) == before);
    CHECK_ONE_ARROW();
}

void TestGameCards::cancelledDialogPrintsNothing()
{
    frmBingo &w = fresh();
    game_driver::handCall(w, 9);
    const Game before(w);
    bool asked = false;
    w.cards().setPrinterFactory([&asked] {
        asked = true;
        return std::unique_ptr<Printer>();
    });
    QVERIFY(game_driver::printNumbered(w, 3, true, false));
    QVERIFY(!asked);
    QVERIFY(!modSplashMessage::Popup());
    QVERIFY(Game(w) == before);
}

// One PDF of 25 pages, the 100 codes in its text, its cells in type rather than pictures.
void TestGameCards::twentyFivePagesThroughCups()
{
    constexpr int kPages = 25;
    frmBingo &w = fresh();
    random.push(kSetDraw);
    ScriptedRandom same{kSetDraw};
    const QList<NumberedCard> cards = numbered::numberedJob(kPages, true, same);
    const QStringList before = cups->spooledDocuments();

    QVERIFY(game_driver::printNumbered(w, kPages, true));

    QCOMPARE(popupText(), kSent);
    const QStringList after = cups->spooledDocuments();
    QCOMPARE(after.size(), before.size() + 1);
    const QString document = after.last();
    const SpooledPdf pdf = readSpooledPdf(document);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages, kPages);
    // Kept for a look through pdftoppm when BINGO_GRAB_DIR names a folder.
    if (const QString folder = qEnvironmentVariable("BINGO_GRAB_DIR"); !folder.isEmpty())
        QFile::copy(document, QDir(folder).filePath(QStringLiteral("numbered-cards.pdf")));

    QString error;
    const QString text = spooledText(document, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList printed;
    for (const QRegularExpressionMatch &code :
         QRegularExpression(QStringLiteral("\\b\\d{4}-\\d{4}\\b")).globalMatch(text))
        printed << code.captured();
    QSet<QString> expected;
    for (const NumberedCard &card : cards)
        expected << card.code;
    QCOMPARE(printed.size(), kPages * kCards);
    QCOMPARE(QSet<QString>(printed.begin(), printed.end()), expected);

    // The cells are type: the document holds no picture at all.
    const QList<SpooledDrawing> drawings = spooledDrawings(document, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(drawings.size(), 0);
    const qint64 bytes = QFileInfo(document).size();
    qInfo("%d pages: %lld bytes spooled (%lld a page)", kPages, bytes, bytes / kPages);
}

void TestGameCards::checkACardThroughTheWindow_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("place");
    QTest::addColumn<PatternKind>("pattern");
    QTest::addColumn<int>("row");        // the row whose numbers are called, last by last
    QTest::addColumn<QString>("before"); // calls made first, elsewhere on the board
    QTest::addColumn<QString>("verdict");
    QTest::newRow("Any Line, a row called") << 4820 << 9 << PatternKind::AnyLine << 2 << ""
                                            << "BINGO";
    QTest::newRow("Any Line, a row after other calls") << 4821 << 179 << PatternKind::AnyLine << 0 << "H1 H17"
                                                       << "BINGO";
    QTest::newRow("Four Corners, a row is not enough") << 4821 << 179 << PatternKind::FourCorners << 0 << ""
                                                       << "Not a bingo";
    QTest::newRow("Blackout, a row is not enough") << 1234 << 500 << PatternKind::Blackout << 4 << ""
                                                   << "Not a bingo";
}

// Ctrl+K opens the check on the game's calls and pattern; the verdict for a real code, the
// answer for a mistyped one; the game is left as it was.
void TestGameCards::checkACardThroughTheWindow()
{
    QFETCH(int, set);
    QFETCH(int, place);
    QFETCH(PatternKind, pattern);
    QFETCH(int, row);
    QFETCH(QString, before);
    QFETCH(QString, verdict);
    frmBingo &w = fresh();
    w.game().patternChoice().item(pattern)->trigger();
    const NumberedCard card = numbered::cardAt(set, place);
    QCOMPARE(card.code, card_code::format(set, place));
    game_driver::play(w, random, before);
    int last = 0;
    for (int column = 0; column < 5; ++column) {
        last = card.numbers[column][row] ? card.numbers[column][row] : last;
        if (card.numbers[column][row] && !w.board().isPlayed(card.numbers[column][row]))
            game_driver::handCall(w, card.numbers[column][row]);
    }
    w.game().audienceDisplayItem()->trigger();
    const Game game(w);
    const audience::AudienceState shown = audience_checks::display(w)->state();

    const Check seen = checkCard(w, card.code);

    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QStringLiteral("Check a Card"));
    const QString name = patterns::Pattern::standard(pattern).name();
    QVERIFY2(seen.opening.contains(QStringLiteral("Pattern: %1.").arg(name)), qPrintable(seen.opening));
    QVERIFY2(seen.message.contains(card.code) && seen.message.contains(QStringLiteral("Pattern: %1.").arg(name))
                 && seen.message.contains(QStringLiteral("Calls so far: %1.").arg(w.board().callCount())),
             qPrintable(seen.message));
    QCOMPARE(seen.verdict, verdict);
    if (verdict == QLatin1String("BINGO"))
        QCOMPARE(seen.detail, QStringLiteral("completed by the last call, %1-%2")
                                  .arg(QLatin1String(board::columnOf(last).letter))
                                  .arg(last));
    else
        QVERIFY2(seen.detail.startsWith(QStringLiteral("still missing: ")), qPrintable(seen.detail));
    QVERIFY2(seen.wrongCode.startsWith(QStringLiteral("No card has the code %1:").arg(mistyped(card.code))),
             qPrintable(seen.wrongCode));
    QVERIFY(Game(w) == game);
    QCOMPARE(audience_checks::display(w)->state(), shown);
}

void TestGameCards::patternMenu_data()
{
    QTest::addColumn<PatternKind>("kind");
    QTest::addColumn<QString>("underAnyLine"); // the verdict for the same calls under Any Line
    QTest::newRow("Any Line") << PatternKind::AnyLine << "BINGO";
    QTest::newRow("Four Corners") << PatternKind::FourCorners << "Not a bingo";
    QTest::newRow("X") << PatternKind::X << "BINGO";
    QTest::newRow("Postage Stamp") << PatternKind::PostageStamp << "Not a bingo";
    QTest::newRow("Picture Frame") << PatternKind::PictureFrame << "BINGO";
    QTest::newRow("Blackout") << PatternKind::Blackout << "BINGO";
}

// The pattern chosen is the one the check judges by and the one the room sees.
void TestGameCards::patternMenu()
{
    QFETCH(PatternKind, kind);
    QFETCH(QString, underAnyLine);
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    const NumberedCard card = numbered::cardAt(2468, 42);
    const patterns::Pattern pattern = patterns::Pattern::standard(kind);
    for (int n : numbersUnder(card, pattern.ways().first()))
        game_driver::handCall(w, n);

    QCOMPARE(checkCard(w, card.code).verdict, underAnyLine);
    w.game().patternChoice().item(kind)->trigger();

    QVERIFY(w.game().patternChoice().item(kind)->isChecked());
    QCOMPARE(w.game().patternChoice().pattern(), pattern);
    QCOMPARE(audience_checks::shown(*audience_checks::display(w)).patternName, pattern.name());
    const Check seen = checkCard(w, card.code);
    QVERIFY2(seen.opening.contains(QStringLiteral("Pattern: %1.").arg(pattern.name())), qPrintable(seen.opening));
    QCOMPARE(seen.verdict, QStringLiteral("BINGO"));
    // One call short of the pattern, however the calls were made.
    QVERIFY(game_driver::withdraw(w, QMessageBox::Yes).asked);
    QCOMPARE(checkCard(w, card.code).verdict, QStringLiteral("Not a bingo"));
}

// Custom… opens the editor: Cancel keeps the pattern in play and its tick; OK plays the cells chosen.
void TestGameCards::customPattern()
{
    frmBingo &w = fresh();
    w.game().audienceDisplayItem()->trigger();
    PatternChoice &choice = w.game().patternChoice();
    choice.item(PatternKind::FourCorners)->trigger();
    QAction *custom = choice.item(PatternKind::Custom);

    const bool cancelled = answerModal([custom] { custom->trigger(); },
                                       [](QWidget *modal) {
                                           auto *editor = qobject_cast<CustomPatternDialog *>(modal);
                                           auto *buttons = modal->findChild<QDialogButtonBox *>();
                                           if (!editor || !buttons)
                                               return;
                                           QTest::mouseClick(editor->toggle(0, 0), Qt::LeftButton);
                                           ModalAnswer::click(buttons->button(QDialogButtonBox::Cancel));
                                       });
    QVERIFY(cancelled);
    QVERIFY(choice.item(PatternKind::FourCorners)->isChecked());
    QVERIFY(!custom->isChecked());
    QCOMPARE(choice.pattern(), patterns::Pattern::standard(PatternKind::FourCorners));
    QCOMPARE(audience_checks::shown(*audience_checks::display(w)).patternName, QStringLiteral("Four Corners"));

    // The B column and the middle row's O: a shape no standard pattern has.
    const bool chosen = answerModal([custom] { custom->trigger(); },
                                    [](QWidget *modal) {
                                        auto *editor = qobject_cast<CustomPatternDialog *>(modal);
                                        if (!editor)
                                            return;
                                        for (int row = 0; row < 5; ++row)
                                            QTest::mouseClick(editor->toggle(0, row), Qt::LeftButton);
                                        QTest::mouseClick(editor->toggle(4, 2), Qt::LeftButton);
                                        ModalAnswer::click(editor->okButton());
                                    });
    QVERIFY(chosen);
    QVERIFY(custom->isChecked());
    QCOMPARE(choice.pattern().kind(), PatternKind::Custom);
    QCOMPARE(audience_checks::shown(*audience_checks::display(w)).patternName, QStringLiteral("Custom"));
    const NumberedCard card = numbered::cardAt(2468, 42);
    patterns::CellMask cells = patterns::cellBit(4, 2);
    for (int row = 0; row < 5; ++row)
        cells |= patterns::cellBit(0, row);
    for (int n : numbersUnder(card, cells))
        game_driver::handCall(w, n);
    const Check seen = checkCard(w, card.code);
    QVERIFY2(seen.message.contains(QStringLiteral("Pattern: Custom.")), qPrintable(seen.message));
    QCOMPARE(seen.verdict, QStringLiteral("BINGO"));
}

QTEST_MAIN(TestGameCards)
#include "tst_game_cards.moc"
