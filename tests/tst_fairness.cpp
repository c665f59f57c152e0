// Fairness of the real, clock-seeded draws, measured through the window itself.
//
// Each chi-square threshold is the value that a fair draw exceeds with probability 1e-6,
// so a correct program fails each of these tests less than once in a million runs. They
// are the upper 1e-6 quantiles of the chi-square distribution, found by bisecting the
// regularized upper incomplete gamma function Q(df/2, x/2) = 1e-6 (the same figures as
// scipy.stats.chi2.isf(1e-6, df)), rounded up:
//   df = 74 (75 numbers): 146.8005 -> 146.81
//   df = 14 (15 places in a column): 54.6353 -> 54.64
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/random_source.h"
#include "cards/card_sheet.h"
#include "design/application.h"
#include "window/frm_bingo.h"

#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

constexpr double kCritical74 = 146.81;
constexpr double kCritical14 = 54.64;

double chiSquare(const std::vector<int> &counts, double expected)
{
    double sum = 0;
    for (const int count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

// The number that a window's only call named, read from its call display.
int onlyCall(const frmBingo &window)
{
    if (window.board().callCount() != 1)
        return 0;
    bool ok = false;
    const int n = window.board().lblNumberPickedText().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

class FairnessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { design::setUpApplication(); }
    void firstCallIsUniform();
    void cardNumberIsUniformInItsColumn();
    void pressesInOneTickGiveTwoNumbers();
    void reseedsInARowStartDifferentSequences();
};

void FairnessTest::firstCallIsUniform()
{
    // 160 expected per number keeps the test sensitive to a bias of a few percent.
    constexpr int kPerNumber = 160;
    constexpr int kBoards = 75 * kPerNumber;
    frmBingo window;
    std::vector<int> counts(75, 0);
    for (int board = 0; board < kBoards; ++board) {
        window.cmdGenerateNumber()->click();
        const int n = onlyCall(window);
        QVERIFY2(n >= 1 && n <= 75, qPrintable(QStringLiteral("board %1 called %2").arg(board).arg(n)));
        ++counts[static_cast<std::size_t>(n - 1)];
        window.cmdClearBoard()->click();
    }
    const double chi2 = chiSquare(counts, kPerNumber);
    qInfo("first call over %d fresh boards: chi-square %.2f, df 74, limit %.2f", kBoards, chi2, kCritical74);
    QVERIFY2(chi2 < kCritical74, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
}

void FairnessTest::cardNumberIsUniformInItsColumn()
{
    // Picks on a fresh board from each column range in turn; counted by place within the range,
    // so one figure covers all five columns. Every pick must also stay inside its range.
    constexpr int kPerPlace = 400;
    constexpr int kPicks = 15 * kPerPlace;
    frmBingo window;
    std::vector<int> counts(15, 0);
    for (int pick = 0; pick < kPicks; ++pick) {
        const board::Column &column = board::kColumns[pick % 5];
        window.cards().setRangeHigh(column.high);
        window.cards().setRangeLow(column.low);
        window.PickCardNumber();
        const int n = window.cards().CardNumber();
        QVERIFY2(n >= column.low && n <= column.high,
                 qPrintable(QStringLiteral("%1 picked for %2-%3").arg(n).arg(column.low).arg(column.high)));
        ++counts[static_cast<std::size_t>(n - column.low)];
        window.cmdClearBoard()->click();
    }
    const double chi2 = chiSquare(counts, kPerPlace);
    qInfo("card numbers over %d picks on fresh boards: chi-square %.2f, df 14, limit %.2f", kPicks, chi2, kCritical14);
    QVERIFY2(chi2 < kCritical14, qPrintable(QStringLiteral("chi-square %1").arg(chi2)));
}

void FairnessTest::pressesInOneTickGiveTwoNumbers()
{
    // Presses back to back land in the same clock tick on a coarse clock; the second must
    // still call a number of its own.
    frmBingo window;
    for (int round = 0; round < 500; ++round) {
        window.cmdGenerateNumber()->click();
        window.cmdGenerateNumber()->click();
        const QStringList log = window.board().callLog();
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0] != log[1], qPrintable(log.join(QLatin1Char('|'))));
        window.cmdClearBoard()->click();
    }
}

void FairnessTest::reseedsInARowStartDifferentSequences()
{
    ClockRandomSource source;
    for (int round = 0; round < 1000; ++round) {
        std::vector<float> first, second;
        source.reseed();
        for (int i = 0; i < 8; ++i)
            first.push_back(source.next());
        source.reseed();
        for (int i = 0; i < 8; ++i)
            second.push_back(source.next());
        QVERIFY2(first != second, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_MAIN(FairnessTest)
#include "tst_fairness.moc"
