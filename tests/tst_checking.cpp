// The Game menu's dialogs driven as a person would: typing a card's code and reading the verdict,
// pressing the cells of a custom pattern.
#include "checking/card_cell.h"
#include "checking/card_grid_view.h"
#include "checking/card_look.h"
#include "checking/check_card_dialog.h"
#include "checking/custom_pattern_dialog.h"
#include "checking/pattern_toggle.h"
#include "design/application.h"
#include "support/paint_checks.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using patterns::Pattern;
using patterns::PatternKind;

namespace {

using Calls = QList<qint16>;

// Card 4821-0179 has no FREE centre; its rows top to bottom:
//    2 24 32 48 68 / 14 30 39 56 62 / 10 28 41 60 71 / 8 19 34 47 75 / 5 26 31 50 67
// Card 4820-0009 has a FREE centre; its third row: 13 30 FREE 50 67.
const QString kPlain = QStringLiteral("4821-0179");
const QString kFree = QStringLiteral("4820-0009");

// Where the disc of a covered cell shows, clear of its number, and where the pattern's frame runs.
constexpr QPoint kDiscPoint{card_look::kCellSide / 2, card_look::kCellSide / 2 - 20};
// Halfway through the frame's width from the cell's left edge, at the cell's mid-height.
constexpr QPoint kFramePoint{card_look::kFrameInset + card_look::kFrameWidth / 2, card_look::kCellSide / 2};
// Paper inside the frame and clear of the disc: a cell's corner.
constexpr QPoint kPaperPoint{card_look::kFrameInset + card_look::kFrameWidth + 3,
                             card_look::kFrameInset + card_look::kFrameWidth + 3};

// Falls back to a text that no cell name matches, so a widget with no accessible interface fails
// the comparison with a readable value.
QString nameOf(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

// Saves what a person sees when BINGO_GRAB_DIR names a folder.
void saveGrab(QWidget *widget, const QString &name)
{
    // Without the variable nothing is saved. QVERIFY here returns from this helper only; the
    // failure is recorded and the calling test goes on.
    const QString folder = qEnvironmentVariable("BINGO_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void typeCode(CheckCardDialog &dialog, const QString &typed)
{
    QTest::keyClicks(dialog.codeField(), typed);
    // Return submits the code. The dialog stays open afterwards, as the tests check.
    QTest::keyClick(dialog.codeField(), Qt::Key_Return);
}

} // namespace

// Each test builds its own dialog on the stack. The only state shared between tests is the
// application palette, which readableUnderADarkScheme puts back.
class TestChecking : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }

    void checkATypedCode_data();
    void checkATypedCode();
    void aCodeThatCannotBeRight_data();
    void aCodeThatCannotBeRight();
    void pastedCode_data();
    void pastedCode();
    void retypeAfterAMistake();
    void newCallsAndPatternJudgedAgain();
    void marksShowAndAreNamed();
    void readableUnderADarkScheme_data();
    void readableUnderADarkScheme();

    void customPatternByMouse();
    void customPatternByKeyboard();
    void customPatternNeedsACell();

};

void TestChecking::checkATypedCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("detail");
    // A default Pattern is Any Line, as the message in pastedCode_data names it.
    const Pattern line;
    const Pattern corners = Pattern::standard(PatternKind::FourCorners);
    // Row 1 of the plain card is 2 24 32 48 68. The 7 called first is off the card, and 68, the
    // last call, completes the row in the O column.
    QTest::newRow("bingo on the last call") << kPlain << line << Calls{7, 2, 24, 32, 48, 68} << "BINGO"
                                            << "completed by the last call, O-68";
    QTest::newRow("typed loosely") << " 4821 0179 " << line << Calls{7, 2, 24, 32, 48, 68} << "BINGO"
                                   << "completed by the last call, O-68";
    // 68 is the fifth of seven calls, so the card has been complete since call 5. The later 7 and
    // 1 change nothing.
    QTest::newRow("complete before the last call") << kPlain << line << Calls{2, 24, 32, 48, 68, 7, 1} << "BINGO"
                                                   << "complete before the last call: since call 5 of 7, O-68";
    QTest::newRow("one short") << kPlain << line << Calls{2, 24, 32, 48, 7} << "Not a bingo"
                               << "still missing: O-68";
    // Calling 24, 48 and 68 leaves B-2 and N-32 of row 1 uncovered.
    QTest::newRow("two short") << kPlain << line << Calls{24, 48, 68} << "Not a bingo"
                               << "still missing: B-2, N-32";
    // The FREE centre covers the middle of row 3, so its four numbers are enough.
    QTest::newRow("FREE counted") << kFree << line << Calls{13, 30, 50, 67} << "BINGO"
                                  << "completed by the last call, O-67";
    // The plain card's corners are 2, 68, 5 and 67; of these, only 67 is not called.
    QTest::newRow("corners one short") << kPlain << corners << Calls{2, 68, 5, 24} << "Not a bingo"
                                       << "still missing: O-67";
    // With nothing called all four corners are missing. They are listed B before O, and by number
    // within a column.
    QTest::newRow("no calls yet") << kPlain << corners << Calls{} << "Not a bingo"
                                  << "still missing: B-2, B-5, O-67, O-68";
}

void TestChecking::checkATypedCode()
{
    QFETCH(QString, typed);
    QFETCH(Pattern, pattern);
    QFETCH(Calls, calls);
    QFETCH(QString, verdict);
    QFETCH(QString, detail);
    CheckCardDialog dialog(calls, pattern);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The code field has focus as soon as the dialog opens, so a person can type straight away.
    QCOMPARE(QApplication::focusWidget(), dialog.codeField());
    typeCode(dialog, typed);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.verdictLabel()->text(), verdict);
    QCOMPARE(dialog.detailLabel()->text(), detail);
    QVERIFY(dialog.cardView()->isVisible());
    // " 4821 0179 ", trimmed and with its space turned into a dash, gives 4821-0179, the form the
    // message shows.
    QVERIFY(dialog.messageLabel()->text().contains(typed.trimmed().replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(dialog.messageLabel()->text().contains(pattern.name()));
    // Grabs are saved for only three rows, and only when BINGO_GRAB_DIR is set.
    if (QTest::currentDataTag() == QLatin1String("bingo on the last call"))
        saveGrab(&dialog, QStringLiteral("check-bingo"));
    if (QTest::currentDataTag() == QLatin1String("two short"))
        saveGrab(&dialog, QStringLiteral("check-not-a-bingo"));
    if (QTest::currentDataTag() == QLatin1String("FREE counted"))
        saveGrab(&dialog, QStringLiteral("check-free"));
}

void TestChecking::aCodeThatCannotBeRight_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString noCard = QStringLiteral("No card has the code %1: a digit is wrong or two are swapped. "
                                          "Check the card and type it again.");
    // Both rows get the same message. It names the code as typed and does not tell the two
    // mistakes apart.
    QTest::newRow("last digit wrong") << "4821-0178" << noCard.arg("4821-0178");
    QTest::newRow("two digits swapped") << "4812-0179" << noCard.arg("4812-0179");
    // Seven digits are typed; the message counts them against the eight a code needs.
    QTest::newRow("a digit short") << "4821-017"
                                   << "A card code has 8 digits, like 4821-0179; this has 7. Type it again.";
    QTest::newRow("letter O") << "4821-O179"
                              << "\u201cO\u201d is not a digit: a card code has only digits, like 4821-0179. "
                                 "Type it again.";
    QTest::newRow("nothing") << "  "
                             << "Type the code printed above the card, for example 4821-0179.";
}

void TestChecking::aCodeThatCannotBeRight()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // These five calls complete row 1 of the plain card, so what is shown depends only on the code
    // typed.
    CheckCardDialog dialog(Calls{2, 24, 32, 48, 68}, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeCode(dialog, typed);
    QCOMPARE(dialog.messageLabel()->text(), message);
    QVERIFY(dialog.verdictLabel()->text().isEmpty());
    QVERIFY(dialog.detailLabel()->text().isEmpty());
    QVERIFY(!dialog.cardView()->isVisible());
    QVERIFY(!dialog.card());
    // Left as typed, ready to be typed again.
    QVERIFY(dialog.isVisible());
    // The text is kept and wholly selected, so the next thing typed replaces it rather than being
    // added to it.
    QCOMPARE(dialog.codeField()->text(), typed);
    QCOMPARE(QApplication::focusWidget(), dialog.codeField());
    QCOMPARE(dialog.codeField()->selectedText(), typed);
    if (QTest::currentDataTag() == QLatin1String("last digit wrong"))
        saveGrab(&dialog, QStringLiteral("check-wrong-code"));
}

void TestChecking::pastedCode_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    const QString checked = QStringLiteral("Card 4821-0179, no FREE centre. Pattern: Any Line. Calls so far: 5.");
    // The invisible characters, including the one between the two halves, are dropped, leaving the
    // plain card's code. The five calls give "Calls so far: 5".
    QTest::newRow("zero-width space and marks") << QStringLiteral("\uFEFF4821\u200B0179\u200E") << checked;
    QTest::newRow("emoji") << QStringLiteral("4821-0179\U0001F600")
                           << QStringLiteral("\u201c\U0001F600\u201d (U+1F600) is not a digit: a card code has only "
                                             "digits, like 4821-0179. Type it again.");
    // A character with no visible form is named by its code point alone. The emoji row shows both
    // the character and its code point.
    QTest::newRow("control character") << QStringLiteral("4821\u00070179")
                                       << QStringLiteral("U+0007 is not a digit: a card code has only digits, like "
                                                         "4821-0179. Type it again.");
}

void TestChecking::pastedCode()
{
    // As a paste puts it into the field, whole, then Enter.
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    CheckCardDialog dialog(Calls{2, 24, 32, 48, 68}, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // insert puts the whole string in at once, including characters that no key produces.
    // keyClicks would send them one key at a time.
    dialog.codeField()->insert(pasted);
    QTest::keyClick(dialog.codeField(), Qt::Key_Return);
    QCOMPARE(dialog.messageLabel()->text(), message);
}

void TestChecking::retypeAfterAMistake()
{
    CheckCardDialog dialog(Calls{2, 24, 32, 48, 68}, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeCode(dialog, QStringLiteral("4821-0197"));
    // 4821-0197 swaps the last two digits of the plain card's code.
    QVERIFY(dialog.messageLabel()->text().startsWith(QStringLiteral("No card has the code 4821-0197")));
    typeCode(dialog, kPlain);
    // The field holds only the new code: the refused one was selected, so typing replaced it.
    QCOMPARE(dialog.codeField()->text(), kPlain);
    QCOMPARE(dialog.verdictLabel()->text(), QStringLiteral("BINGO"));
    // The next claim's code replaces this one.
    typeCode(dialog, kFree);
    // A second code replaces the card shown, and the verdict is worked out afresh for that card.
    QCOMPARE(dialog.card()->code, kFree);
    QCOMPARE(dialog.verdictLabel()->text(), QStringLiteral("Not a bingo"));
}

void TestChecking::newCallsAndPatternJudgedAgain()
{
    CheckCardDialog dialog(Calls{2, 24, 32, 48}, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeCode(dialog, kPlain);
    QCOMPARE(dialog.detailLabel()->text(), QStringLiteral("still missing: O-68"));
    // setCalls and setPattern judge the shown card again without the code being typed anew.
    dialog.setCalls(Calls{2, 24, 32, 48, 68});
    QCOMPARE(dialog.verdictLabel()->text(), QStringLiteral("BINGO"));
    dialog.setPattern(Pattern::standard(PatternKind::Blackout));
    QCOMPARE(dialog.verdictLabel()->text(), QStringLiteral("Not a bingo"));
    QVERIFY(dialog.messageLabel()->text().contains(QStringLiteral("Blackout")));
    // Blackout needs all 25 cells of a card with no FREE centre. Only 5 are called, so 20 are
    // missing, listed with 19 commas.
    QCOMPARE(dialog.detailLabel()->text().count(QLatin1Char(',')), 19);
}

void TestChecking::marksShowAndAreNamed()
{
    // Row 1 of 4821-0179 completed; 14 called off the pattern, 1 not on the card.
    CheckCardDialog dialog(Calls{2, 24, 32, 48, 14, 1, 68}, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeCode(dialog, kPlain);
    // column and row count from 0. inWay marks a cell named as in the pattern; completing marks
    // the cell whose call completed the card.
    struct Expect {
        int column, row, number;
        bool called, inWay, completing;
        const char *name;
    };
    for (const Expect &e : {Expect{0, 0, 2, true, true, false, "B 2, called, in the pattern"},
                            Expect{4, 0, 68, true, true, true, "O 68, called, in the pattern, completed the card"},
                            Expect{0, 1, 14, true, false, false, "B 14, called"},
                            Expect{1, 1, 30, false, false, false, "I 30, not called"},
                            Expect{2, 2, 41, false, false, false, "N 41, not called"}}) {
        CardCell *cell = dialog.cardView()->cell(e.column, e.row);
        QCOMPARE(cell->number(), e.number);
        QCOMPARE(nameOf(cell), QString::fromLatin1(e.name));
        const QImage image = cell->grab().toImage();
        // The disc shows only on called cells. B 14 shows one even though it lies off the
        // completed row.
        QCOMPARE(image.pixelColor(kDiscPoint), e.called ? card_look::kDisc : card_look::kPaper);
        const QColor paper = e.completing ? card_look::kCompleting : card_look::kPaper;
        // The outline shows on cells in the pattern. Elsewhere this pixel is the cell's
        // background, which is the completing colour only on the cell that finished the card.
        QCOMPARE(image.pixelColor(kFramePoint), e.inWay ? card_look::kOutline : paper);
        QCOMPARE(image.pixelColor(kPaperPoint), paper);
    }
    saveGrab(&dialog, QStringLiteral("check-completing-cell"));
    // Complete before the last call: the call that completed it is marked, not the last one.
    dialog.setCalls(Calls{2, 24, 32, 48, 68, 14, 1});
    QVERIFY(dialog.cardView()->cell(4, 0)->isCompleting());
    // The last call, 1, is not on the card. 68, call 5, stays the completing cell, and B 14 at (0,
    // 1), called later, keeps plain paper.
    QCOMPARE(dialog.cardView()->cell(0, 1)->grab().toImage().pixelColor(kPaperPoint), card_look::kPaper);
    // Not a bingo: nothing marked.
    dialog.setCalls(Calls{2, 24, 32, 14});
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            QVERIFY(!dialog.cardView()->cell(column, row)->isCompleting());
    // A FREE centre is covered, and the nearest way outlined.
    CheckCardDialog freeDialog(Calls{}, Pattern());
    freeDialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&freeDialog));
    typeCode(freeDialog, kFree);
    CardCell *centre = freeDialog.cardView()->cell(2, 2);
    QCOMPARE(nameOf(centre), QStringLiteral("N FREE, covered, in the pattern"));
    QCOMPARE(centre->grab().toImage().pixelColor(kDiscPoint), card_look::kDisc);
    // B 13 lies on row 3, through the covered centre, and is outlined. B 2 on row 1 is not.
    QCOMPARE(nameOf(freeDialog.cardView()->cell(0, 2)), QStringLiteral("B 13, not called, in the pattern"));
    QCOMPARE(nameOf(freeDialog.cardView()->cell(0, 0)), QStringLiteral("B 2, not called"));
}

void TestChecking::readableUnderADarkScheme_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Calls>("calls");
    QTest::newRow("BINGO") << kPlain << Calls{2, 24, 32, 48, 68};
    QTest::newRow("Not a bingo") << kPlain << Calls{24};
    QTest::newRow("a code that cannot be right") << QStringLiteral("4821-0197") << Calls{};
}

// The verdict and the messages are coloured: under a dark scheme they must not be dark on dark.
void TestChecking::readableUnderADarkScheme()
{
    QFETCH(QString, typed);
    QFETCH(Calls, calls);
    // The light palette is kept so the guard can put it back.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    // The guard restores the palette even when a QVERIFY below returns early, so later tests don't
    // run under the dark one.
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });

    CheckCardDialog dialog(calls, Pattern());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeCode(dialog, typed);
    for (QLabel *label : {dialog.messageLabel(), dialog.verdictLabel()}) {
        // A refused code leaves the verdict empty, and an empty label has no text to measure.
        if (label->text().isEmpty())
            continue;
        const QImage grab = paint_checks::grab(*label);
        // The pixel at (1, 1) is taken as the label's background. The text colour is the colour in
        // the label that stands out most against it.
        const QColor paper = paint_checks::pixel(grab, QPoint(1, 1));
        const QColor text = paint_checks::strongestAgainst(grab, label->rect(), paper);
        const double ratio = paint_checks::contrast(text, paper);
        // The failure message names the label's text, both colours and the ratio, so it shows what
        // was unreadable.
        QVERIFY2(ratio >= paint_checks::kReadable,
                 qPrintable(
                     QStringLiteral("'%1': %2 on %3, %4:1").arg(label->text(), text.name(), paper.name()).arg(ratio)));
    }
}

void TestChecking::customPatternByMouse()
{
    CustomPatternDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // OK stays disabled until a cell is chosen.
    QVERIFY(!dialog.okButton()->isEnabled());
    // The four corners and the centre are pressed. The centre is pressed again below, which leaves
    // exactly the four corners.
    for (const auto &[column, row] : {std::pair{0, 0}, {4, 0}, {0, 4}, {4, 4}, {2, 2}})
        QTest::mouseClick(dialog.toggle(column, row), Qt::LeftButton);
    // Pressed again: out of the pattern.
    QTest::mouseClick(dialog.toggle(2, 2), Qt::LeftButton);
    QCOMPARE(nameOf(dialog.toggle(2, 2)), QStringLiteral("N row 3 FREE, not in the pattern"));
    QCOMPARE(nameOf(dialog.toggle(4, 4)), QStringLiteral("O row 5, in the pattern"));
    saveGrab(&dialog, QStringLiteral("custom-pattern"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The chosen cells give the same ways as the standard Four Corners pattern.
    QCOMPARE(dialog.pattern().ways(), Pattern::standard(PatternKind::FourCorners).ways());
}

void TestChecking::customPatternByKeyboard()
{
    CustomPatternDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Focus starts on the top-left toggle.
    QCOMPARE(QApplication::focusWidget(), dialog.toggle(0, 0));
    // Down the B column with the arrows, pressing each cell with Space; the arrows stop at the edge.
    for (int row = 0; row < 5; ++row) {
        // Five presses of Space and five of Down. The fifth Down, at row 4, leaves focus where it
        // is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    QCOMPARE(QApplication::focusWidget(), dialog.toggle(0, 4));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The five B cells make up 0b11111 in cells(), and the cell to the right of the last one, (1,
    // 4), adds its own bit.
    QCOMPARE(dialog.cells(), 0b11111u | patterns::cellBit(1, 4));
    // Return accepts the dialog, whose OK is now enabled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestChecking::customPatternNeedsACell()
{
    // The FREE centre alone would make every FREE card a bingo before the first call: refused, and said why.
    CustomPatternDialog dialog(patterns::kCentre);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.toggle(2, 2)->isChecked());
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.refusalLabel()->text(), patterns::customRefusal(patterns::kCentre));
    QVERIFY(dialog.refusalLabel()->text().startsWith(QStringLiteral("The FREE centre alone")));
    saveGrab(&dialog, QStringLiteral("custom-pattern-centre-alone"));
    // Return is refused while OK is disabled, and the dialog stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // A cell beside it makes a pattern.
    QTest::mouseClick(dialog.toggle(1, 2), Qt::LeftButton);
    QVERIFY(dialog.okButton()->isEnabled());
    QVERIFY(dialog.refusalLabel()->text().isEmpty());
    // Both off: no cell, and the reason for that.
    QTest::mouseClick(dialog.toggle(1, 2), Qt::LeftButton);
    QTest::mouseClick(dialog.toggle(2, 2), Qt::LeftButton);
    QVERIFY(!dialog.okButton()->isEnabled());
    // With no cell at all, the refusal changes to the one for an empty pattern.
    QCOMPARE(dialog.refusalLabel()->text(), patterns::customRefusal(0));
    // Enter cannot accept a refused pattern; Escape leaves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape rejects the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestChecking)
#include "tst_checking.moc"
