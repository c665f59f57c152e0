// Winning patterns: for each, a table of boards, complete or short, completed by the last call or
// before it, with the FREE centre counted.
#include "patterns/pattern.h"
#include "patterns/verdict.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <bit>

using patterns::Pattern;
using patterns::PatternKind;

namespace {

using Calls = QList<qint16>;

// The card of every case: each column counts up from its lowest number, so row 1 is
// 1 16 31 46 61 and row 3 is 3 18 (FREE or 33) 48 63.
patterns::Grid testCard(bool freeCentre)
{
    // Each column counts up from its entry in kLow, so card[column][row] is kLow[column] + row;
    // for example, card[3][2] is 46 + 2 = 48.
    constexpr qint16 kLow[5] = {1, 16, 31, 46, 61};
    patterns::Grid card{};
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            card[column][row] = static_cast<qint16>(kLow[column] + row);
    // 0 marks the FREE cell. Because 0 sorts before every card number, an expected way that
    // includes the centre lists 0 first.
    if (freeCentre)
        card[2][2] = 0;
    return card;
}

// The numbers of a way's cells on the test card, ascending; 0 for a FREE centre.
Calls wayNumbers(patterns::CellMask way, bool freeCentre)
{
    const patterns::Grid card = testCard(freeCentre);
    Calls numbers;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            if (way & patterns::cellBit(column, row))
                numbers << card[column][row];
    // Cells are visited column by column, so row 3 comes out as 3 18 0 48 63. Sorting turns it
    // into 0 3 18 48 63, which lets it compare equal to lists written in ascending order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Returns every number on the test card except those in `left`, in ascending order and never
// including 0. With nothing left out, a FREE card gives 24 numbers and a plain card gives 25,
// including 33.
Calls allNumbersBut(bool freeCentre, Calls left)
{
    Calls numbers = wayNumbers(patterns::kAllCells, freeCentre);
    // Dropping the FREE cell's 0 leaves only numbers that could be called.
    numbers.removeAll(0);
    for (const qint16 n : left)
        numbers.removeAll(n);
    return numbers;
}

constexpr bool kFreeCard = true;
constexpr bool kPlainCard = false;

// A board that completes the pattern: at call `completedAt` (an index into the calls; -1 before
// any call), on `way`.
void completeRow(const char *name, const Pattern &pattern, bool freeCentre, const Calls &calls, int completedAt,
                 const Calls &way)
{
    // The values must follow verdict_data's addColumn order: pattern, freeCentre, calls, complete,
    // missing, completedAt, way. A complete board needs nothing, so missing is empty.
    QTest::newRow(name) << pattern << freeCentre << calls << true << Calls{} << completedAt << way;
}

// A board short of the pattern: the nearest way, and the numbers it still needs.
void shortRow(const char *name, const Pattern &pattern, bool freeCentre, const Calls &calls, const Calls &missing,
              const Calls &way)
{
    // A short board has no completion, so completedAt is -1 in every short row.
    QTest::newRow(name) << pattern << freeCentre << calls << false << missing << -1 << way;
}

// Nine cells in all; plusCells in addCustomRows lists their numbers with the FREE 0.
constexpr patterns::CellMask kPlus = 0b00100'00100'11111'00100'00100; // column N and row 3

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies rows to the slot of the
// same name without the suffix, which then runs once per row.
class TestPatterns : public QObject {
    Q_OBJECT
private slots:
    void namesAndWays_data();
    void namesAndWays();
    void customNeedsCells();
    void customRefusal_data();
    void customRefusal();
    void verdict_data();
    void verdict();

private:
    // Rows of verdict_data: lines; corner patterns (Four Corners, X, Postage Stamp); areas
    // (Picture Frame, Blackout); custom patterns.
    static void addLineRows();
    static void addCornerRows();
    static void addAreaRows();
    static void addCustomRows();
};

void TestPatterns::namesAndWays_data()
{
    QTest::addColumn<PatternKind>("kind");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<int>("ways");
    QTest::addColumn<int>("cellsPerWay");
    // Five rows, five columns and two diagonals make the 12 ways of Any Line.
    QTest::newRow("Any Line") << PatternKind::AnyLine << "Any Line" << 12 << 5;
    QTest::newRow("Four Corners") << PatternKind::FourCorners << "Four Corners" << 1 << 4;
    // The two diagonals of five share the centre, so X covers 5 + 5 - 1 = 9 cells in a single way.
    QTest::newRow("X") << PatternKind::X << "X" << 1 << 9;
    // One 2x2 block in each corner gives four ways.
    QTest::newRow("Postage Stamp") << PatternKind::PostageStamp << "Postage Stamp" << 4 << 4;
    // The outer ring of a 5x5 card is 25 minus the inner 3x3, so 16 cells.
    QTest::newRow("Picture Frame") << PatternKind::PictureFrame << "Picture Frame" << 1 << 16;
    QTest::newRow("Blackout") << PatternKind::Blackout << "Blackout" << 1 << 25;
}

void TestPatterns::namesAndWays()
{
    QFETCH(PatternKind, kind);
    QFETCH(QString, menuText);
    QFETCH(int, ways);
    QFETCH(int, cellsPerWay);
    const Pattern pattern = Pattern::standard(kind);
    QCOMPARE(Pattern::menuText(kind), menuText);
    QCOMPARE(pattern.name(), menuText);
    QCOMPARE(pattern.ways().size(), ways);
    // popcount counts the set bits of a mask, which is the number of cells in that way.
    for (const patterns::CellMask way : pattern.ways())
        QCOMPARE(std::popcount(way), cellsPerWay);
    // Building a set collapses repeated masks, so matching the count also proves that no way is
    // listed twice.
    QCOMPARE(QSet<patterns::CellMask>(pattern.ways().begin(), pattern.ways().end()).size(), ways);
}

void TestPatterns::customNeedsCells()
{
    QStringList menu;
    for (const PatternKind kind : patterns::kKinds)
        menu << Pattern::menuText(kind);
    // The menu follows kKinds, and Custom is last, written with a U+2026 ellipsis.
    QCOMPARE(menu, (QStringList{"Any Line", "Four Corners", "X", "Postage Stamp", "Picture Frame", "Blackout",
                                QStringLiteral("Custom\u2026")}));
    // A default-constructed Pattern must equal the standard Any Line pattern.
    QCOMPARE(Pattern(), Pattern::standard(PatternKind::AnyLine));
    QCOMPARE(patterns::kDefaultKind, PatternKind::AnyLine);
    QCOMPARE(Pattern::custom(kPlus).name(), QStringLiteral("Custom"));
    QCOMPARE(Pattern::custom(kPlus).ways(), QList<patterns::CellMask>{kPlus});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pattern::custom(0));
    // Both the empty mask and a value one past kAllCells must be refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pattern::custom(patterns::kAllCells + 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pattern::standard(PatternKind::Custom));
}

void TestPatterns::customRefusal_data()
{
    QTest::addColumn<patterns::CellMask>("cells");
    QTest::addColumn<QString>("refusal");
    const QString centreAlone = QStringLiteral("The FREE centre alone is no pattern: every card with a FREE centre "
                                               "has it before the first call. Press another cell as well.");
    QTest::newRow("no cell") << patterns::CellMask{0} << "No cell is pressed: press the cells a card must cover.";
    QTest::newRow("the FREE centre alone") << patterns::kCentre << centreAlone;
    // An empty refusal string means the cells are accepted.
    QTest::newRow("a full card") << patterns::kAllCells << "";
    QTest::newRow("one corner") << patterns::cellBit(0, 0) << "";
    // cellBit(1, 2) is the cell numbered 18 on the test card.
    QTest::newRow("the centre and one beside it") << (patterns::kCentre | patterns::cellBit(1, 2)) << "";
    QTest::newRow("every cell but the centre") << (patterns::kAllCells & ~patterns::kCentre) << "";
}

void TestPatterns::customRefusal()
{
    QFETCH(patterns::CellMask, cells);
    QFETCH(QString, refusal);
    QCOMPARE(patterns::customRefusal(cells), refusal);
    if (!refusal.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pattern::custom(cells));
        return;
    }
    // What is accepted needs a number: no card, FREE centre or not, is a bingo before the first call.
    const Pattern pattern = Pattern::custom(cells);
    // Both kinds of card are checked, because the FREE centre is the only cell that can be covered
    // before any number is called.
    for (const bool freeCentre : {kFreeCard, kPlainCard})
        QVERIFY(!patterns::judge(testCard(freeCentre), pattern, {}).complete);
}

void TestPatterns::verdict_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<bool>("freeCentre");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<Calls>("missing");
    QTest::addColumn<int>("completedAt"); // -1: complete before any call, or not complete
    QTest::addColumn<Calls>("way");       // the completed or the nearest way's numbers; 0 is FREE
    addLineRows();
    addCornerRows();
    addAreaRows();
    addCustomRows();
}

void TestPatterns::addLineRows()
{
    const Pattern line = Pattern::standard(PatternKind::AnyLine);
    const Calls row1{1, 16, 31, 46, 61};
    // Row 3 on a FREE card, with the centre as 0.
    const Calls row3{0, 3, 18, 48, 63};
    completeRow("line: completed by the last call", line, kFreeCard, {7, 1, 16, 31, 46, 61}, 5, row1);
    completeRow("line: complete before the last call", line, kFreeCard, {1, 16, 31, 46, 61, 75}, 4, row1);
    // 75 is not on the test card, so it covers nothing and leaves 61 still needed.
    shortRow("line: one short", line, kFreeCard, {1, 16, 31, 46, 75}, {61}, row1);
    completeRow("line: FREE counted", line, kFreeCard, {3, 18, 48, 63}, 3, row3);
    shortRow("line: no FREE, the centre missing", line, kPlainCard, {3, 18, 48, 63}, {33}, {3, 18, 33, 48, 63});
    completeRow("line: a column", line, kPlainCard, {5, 4, 3, 2, 1}, 4, {1, 2, 3, 4, 5});
    // On a FREE card the rising diagonal is 5, 19, FREE, 47, 61, so four calls complete it, the
    // last of them at index 3.
    completeRow("line: the rising diagonal", line, kFreeCard, {5, 19, 47, 61}, 3, {0, 5, 19, 47, 61});
    // Row 2 already has 2, 17 and 47, so it lacks only 32 and 62. Row 1, column I, column G and
    // both diagonals each still need three numbers, which makes row 2 the nearest way.
    shortRow("line: nearest of many", line, kFreeCard, {2, 17, 47, 16, 46}, {32, 62}, {2, 17, 32, 47, 62});
    // With no calls, row 3, column N and both diagonals each need four numbers. The expected
    // verdict picks row 3.
    shortRow("line: a tie goes to the row", line, kFreeCard, {}, {3, 18, 48, 63}, row3);
    // Column B completes with 5 at index 4, while row 1 completes only with 61 at index 8. The way
    // completed earlier is the one reported.
    completeRow("line: the first way complete shown", line, kPlainCard, {1, 2, 3, 4, 5, 16, 31, 46, 61}, 4,
                {1, 2, 3, 4, 5});
}

void TestPatterns::addCornerRows()
{
    const Pattern corners = Pattern::standard(PatternKind::FourCorners);
    const Calls fourCorners{1, 5, 61, 65};
    completeRow("corners: completed by the last call", corners, kFreeCard, {1, 61, 5, 7, 65}, 4, fourCorners);
    completeRow("corners: complete before the last call", corners, kFreeCard, {1, 61, 5, 65, 2}, 3, fourCorners);
    shortRow("corners: one short", corners, kFreeCard, {1, 61, 65}, {5}, fourCorners);
    // The centre is not a corner, so with no calls all four corners are missing.
    shortRow("corners: FREE is no corner", corners, kFreeCard, {}, fourCorners, fourCorners);

    const Pattern x = Pattern::standard(PatternKind::X);
    const Calls diagonals{1, 5, 17, 19, 47, 49, 61, 65};
    // Putting 0 in front keeps the expected list ascending, matching what wayNumbers produces.
    const Calls xCells = Calls{0} + diagonals;
    completeRow("X: completed by the last call", x, kFreeCard, diagonals, 7, xCells);
    // 75 is not on the card, so completion stays at index 7, where 65 is called.
    completeRow("X: complete before the last call", x, kFreeCard, diagonals + Calls{75}, 7, xCells);
    shortRow("X: one short", x, kFreeCard, {1, 5, 17, 19, 47, 49, 65}, {61}, xCells);
    shortRow("X: no FREE, the centre missing", x, kPlainCard, diagonals, {33}, {1, 5, 17, 19, 33, 47, 49, 61, 65});

    const Pattern stamp = Pattern::standard(PatternKind::PostageStamp);
    // The block 46, 47, 61, 62 is completed by 62, the fourth call.
    completeRow("stamp: completed by the last call", stamp, kFreeCard, {46, 61, 47, 62}, 3, {46, 47, 61, 62});
    completeRow("stamp: complete before the last call", stamp, kFreeCard, {4, 5, 19, 20, 1}, 3, {4, 5, 19, 20});
    shortRow("stamp: one short", stamp, kFreeCard, {49, 50, 64, 1}, {65}, {49, 50, 64, 65});
    // 46 starts the 46/47/61/62 block and 1 starts the 1/2/16/17 block, so each needs three more
    // numbers. The tie goes to the block holding 1.
    shortRow("stamp: a tie goes to the top left", stamp, kFreeCard, {46, 1}, {2, 16, 17}, {1, 2, 16, 17});
    shortRow("stamp: FREE is no corner", stamp, kFreeCard, {}, {1, 2, 16, 17}, {1, 2, 16, 17});
}

void TestPatterns::addAreaRows()
{
    const Pattern frame = Pattern::standard(PatternKind::PictureFrame);
    const Calls ring{1, 2, 3, 4, 5, 16, 20, 31, 35, 46, 50, 61, 62, 63, 64, 65};
    Calls ringBut35 = ring;
    ringBut35.removeAll(35);
    completeRow("frame: completed by the last call", frame, kFreeCard, ring, 15, ring);
    completeRow("frame: complete before the last call", frame, kFreeCard, ring + Calls{18}, 15, ring);
    // 18 lies inside the frame, so calling it does not replace the missing 35.
    shortRow("frame: one short", frame, kFreeCard, ringBut35 + Calls{18}, {35}, ring);
    shortRow("frame: FREE is no help", frame, kFreeCard, {}, ring, ring);

    const Pattern blackout = Pattern::standard(PatternKind::Blackout);
    // All 24 numbers of a FREE card, in ascending order.
    const Calls card24 = allNumbersBut(true, {});
    completeRow("blackout: completed by the last call", blackout, kFreeCard, card24, 23, Calls{0} + card24);
    // 33 is not on a FREE card, so the completion index stays at 23.
    completeRow("blackout: complete before the last call", blackout, kFreeCard, card24 + Calls{33}, 23,
                Calls{0} + card24);
    shortRow("blackout: one short", blackout, kFreeCard, allNumbersBut(true, {48}), {48}, Calls{0} + card24);
    // The plain card has 33 where the FREE cell would be, so the same 24 calls fall one short and
    // the way lists all 25 numbers.
    shortRow("blackout: no FREE, the centre missing", blackout, kPlainCard, card24, {33}, allNumbersBut(false, {}));
}

void TestPatterns::addCustomRows()
{
    const Pattern plus = Pattern::custom(kPlus);
    const Calls plusCalls{31, 32, 34, 35, 3, 18, 48, 63};
    const Calls plusCells{0, 3, 18, 31, 32, 34, 35, 48, 63};
    completeRow("custom: completed by the last call", plus, kFreeCard, plusCalls, 7, plusCells);
    completeRow("custom: complete before the last call", plus, kFreeCard, plusCalls + Calls{1}, 7, plusCells);
    shortRow("custom: one short", plus, kFreeCard, {31, 32, 34, 35, 3, 48, 63}, {18}, plusCells);
    shortRow("custom: no FREE, the centre missing", plus, kPlainCard, plusCalls, {33},
             {3, 18, 31, 32, 33, 34, 35, 48, 63});
    // A "T": the top row and the N column down through the centre.
    const patterns::CellMask t = 0b00001'00001'11111'00001'00001;
    const Pattern tee = Pattern::custom(t);
    // Row 1 is fully called by index 4, but the custom T is a single nine-cell way. It completes
    // only when 35 is called at index 7.
    completeRow("custom T: FREE centre counted", tee, kFreeCard, {1, 16, 31, 46, 61, 32, 34, 35}, 7,
                {0, 1, 16, 31, 32, 34, 35, 46, 61});
    shortRow("custom T: no FREE, the centre missing", tee, kPlainCard, {1, 16, 31, 46, 61, 32, 34, 35}, {33},
             {1, 16, 31, 32, 33, 34, 35, 46, 61});
}

void TestPatterns::verdict()
{
    QFETCH(Pattern, pattern);
    QFETCH(bool, freeCentre);
    QFETCH(Calls, calls);
    QFETCH(bool, complete);
    QFETCH(Calls, missing);
    QFETCH(int, completedAt);
    QFETCH(Calls, way);
    // judge returns one Verdict for the card, the pattern and the calls in order. The remaining
    // checks compare each of its fields against the row's values.
    const patterns::Verdict verdict = patterns::judge(testCard(freeCentre), pattern, calls);
    QCOMPARE(verdict.complete, complete);
    QCOMPARE(verdict.missing, missing);
    QCOMPARE(verdict.completedAt, completedAt);
    // byLastCall is expected only when the completing call is the final one. The completedAt >= 0
    // test keeps a board complete before any call, with no calls at all, from passing because -1
    // equals calls.size() - 1.
    QCOMPARE(verdict.byLastCall, complete && completedAt >= 0 && completedAt == calls.size() - 1);
    // wayNumbers turns the reported mask into card numbers, so the comparison is made against the
    // row's readable list.
    QCOMPARE(wayNumbers(verdict.way, freeCentre), way);
    // The reported mask must be one of the pattern's own ways, not just any mask whose numbers
    // happen to match.
    QVERIFY(pattern.ways().contains(verdict.way));
}

// QTEST_APPLESS_MAIN runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(TestPatterns)
#include "tst_patterns.moc"
