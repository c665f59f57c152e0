// The night's record without any window: a programme stepped through, calls and withdrawals
// followed, claims judged and kept, and the report drawn from it.
#include "cards/numbered_print/pdf_file_printer.h"
#include "cards/recording_printer.h"
#include "night/night.h"
#include "night/night_report.h"
#include "numbered/card_code.h"

#include "design/layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using night::Night;
using patterns::Pattern;
using patterns::PatternKind;

namespace {

// Card 4821-0179 has no FREE centre; its rows top to bottom:
//    2 24 32 48 68 / 14 30 39 56 62 / 10 28 41 60 71 / 8 19 34 47 75 / 5 26 31 50 67
// Card 4820-0009 has a FREE centre; its third row: 13 30 FREE 50 67.
const QDateTime kStart(QDate(2026, 12, 11), QTime(19, 30), Qt::UTC);

// Builds a programme of `games` games named G1, G2 and on, each prize £10 more than the one
// before. For 3 games that is G1 Four Corners £10, G2 Any Line £20 and G3 X £30, the names and
// prizes the report is expected to show. A count of zero or less gives an empty programme.
night::Programme programmeOf(int games)
{
    // Patterns repeat every three games by i % 3, so a fourth game would be Four Corners again.
    const PatternKind kinds[] = {PatternKind::FourCorners, PatternKind::AnyLine, PatternKind::X};
    night::Programme programme;
    for (int i = 0; i < games; ++i)
        programme.games.append({QStringLiteral("G%1").arg(i + 1), Pattern::standard(kinds[i % 3]),
                                QStringLiteral("\u00a3%1").arg(10 * (i + 1)), {}});
    return programme;
}

// Numbers are joined by commas with no spaces. An empty list gives an empty string, which the
// summary shows as "[]".
QString joined(const QList<qint16> &numbers)
{
    QStringList texts;
    for (const qint16 n : numbers)
        texts << QString::number(n);
    return texts.join(QLatin1Char(','));
}

// What a step left, in one line: the programme's game and the next, the games played, the game
// in play with its calls and withdrawals, the claims, the winners of the game in play, the claim shown.
QString summary(const Night &night)
{
    // Night counts game positions from zero and the summary shows them from one, with "-" for
    // none: currentGame() 0 is shown as "game 1".
    const auto index = [](std::optional<int> i) { return i ? QString::number(*i + 1) : QStringLiteral("-"); };
    QStringList parts;
    // Only games that have begun count as played. In the expected lines, "next" alone leaves
    // "played 0" and the first call makes it "played 1".
    parts << QStringLiteral("game %1 next %2 played %3")
                 .arg(index(night.currentGame()), index(night.nextGame()))
                 .arg(night.playedGames().size());
    // The game in play is an index into playedGames(), so its calls and withdrawals come from the
    // played record, not from the programme.
    if (const std::optional<int> open = night.gameInPlay()) {
        const night::PlayedGame &game = night.playedGames()[*open];
        QString text = QStringLiteral("%1 %2 [%3]").arg(game.name, game.pattern.name(), joined(game.calls));
        // Each withdrawal shows as -number@afterCalls: "-40@5" means 40 was taken back when it was
        // the fifth call.
        for (const night::Withdrawal &w : game.withdrawals)
            text += QStringLiteral(" -%1@%2").arg(w.number).arg(w.afterCalls);
        QStringList winners;
        // winners() gives indices into claims(), so each index is turned into its card's code, and
        // several winners are joined with '+'.
        for (const int i : night.winners(*open))
            winners << night.claims()[i].card.code;
        if (!winners.isEmpty())
            text += QStringLiteral(" won ") + winners.join(QLatin1Char('+'));
        parts << text;
    }
    QStringList claims;
    // A claim reads: code, then good or bad by verdict.complete, then calls counted / last call,
    // then any not-tonight reason in brackets. For example, "4821-0179 good 4/67" is a full
    // pattern after four calls, the last being 67.
    for (const night::Claim &claim : night.claims())
        claims << QStringLiteral("%1 %2 %3/%4%5")
                      .arg(claim.card.code, claim.verdict.complete ? QStringLiteral("good") : QStringLiteral("bad"))
                      .arg(claim.callCount)
                      .arg(claim.lastCall)
                      .arg(claim.notTonight.isEmpty() ? QString() : QStringLiteral(" (") + claim.notTonight + u')');
    if (!claims.isEmpty())
        parts << QStringLiteral("claims ") + claims.join(QStringLiteral("; "));
    // This part appears only while a claim is shown, found by its index into claims().
    if (const std::optional<int> shown = night.shownClaim())
        parts << QStringLiteral("shown ") + night.claims()[*shown].card.code;
    return parts.join(QStringLiteral(" | "));
}

// One step of a script: "programme 3", "next", "call 2 68", "withdraw", "clear", "claim 4821-0179",
// "show", "close", "printed 4821 200", "pattern X".
void run(Night &night, const QString &step, int minute)
{
    // Steps are split on single spaces, so a step must not hold two spaces in a row; words[0] is
    // the verb.
    const QStringList words = step.split(QLatin1Char(' '));
    // Each step is stamped `minute` minutes after kStart, so the times in the record and the
    // report follow the step's place in the script.
    const QDateTime now = kStart.addSecs(60 * minute);
    const QString &verb = words[0];
    if (verb == QLatin1String("programme")) {
        night.setProgramme(programmeOf(words[1].toInt()));
    } else if (verb == QLatin1String("next")) {
        // As the window does it: the next game, then Clear Board.
        if (night.startNextGame())
            night.cleared();
    } else if (verb == QLatin1String("call")) {
        for (qsizetype i = 1; i < words.size(); ++i)
            night.called(static_cast<qint16>(words[i].toInt()), now);
    } else if (verb == QLatin1String("withdraw")) {
        // A game must be in play with at least one call, since gameInPlay() is dereferenced and
        // calls.back() is read without checks. The last call is the one withdrawn.
        const night::PlayedGame &game = night.playedGames()[*night.gameInPlay()];
        night.withdrawn(game.calls.back(), now);
    } else if (verb == QLatin1String("clear")) {
        night.cleared();
    } else if (verb == QLatin1String("claim")) {
        // The code must decode to a card, because the optional is dereferenced without a check.
        night.claim(*numbered::cardFromCode(words[1]), now);
    } else if (verb == QLatin1String("show")) {
        // Shows the latest claim, the one made last.
        night.showClaim(static_cast<int>(night.claims().size()) - 1);
    } else if (verb == QLatin1String("close")) {
        night.closeShownClaim();
    } else if (verb == QLatin1String("printed")) {
        night.cardsPrinted(words[1].toInt(), words[2].toInt());
    } else if (verb == QLatin1String("pattern")) {
        // Any word other than X picks Blackout.
        night.setPattern(Pattern::standard(words[1] == QLatin1String("X") ? PatternKind::X : PatternKind::Blackout));
    } else {
        // QFAIL marks the test failed and returns from run itself, not from the calling slot.
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

using Steps = QList<std::pair<QString, QString>>;

// A night of three games, with every step a night of games has.
Night playedNight()
{
    // Each step is one minute later than the one before. Set 4821 is printed with 200 cards. Game
    // 1 is won on its four corners, with call 11 withdrawn as the fifth call. Game 2 is won by two
    // cards on the same ninth call. Game 3 stops after one call with no claims. The first call,
    // three minutes after kStart, starts game 1.
    Night night;
    int minute = 0;
    for (const char *step : {"printed 4821 200", "programme 3", "next", "call 2 68 5 67", "claim 4821-0179", "show",
                             "call 11", "withdraw", "next", "call 13 30 50 67 2 24 32 48 68", "claim 4820-0009",
                             "claim 4821-0179", "next", "call 75"})
        run(night, QString::fromLatin1(step), minute++);
    return night;
}

} // namespace

// Each slot drives a Night directly, with no window, and checks what it keeps or reports.
class tst_Night : public QObject {
    Q_OBJECT

private slots:
    void stepByStep_data()
    {
        // Each row is a script: pairs of a step and the summary expected right after it.
        QTest::addColumn<Steps>("steps");
        // The four corners of card 4821-0179 are 2, 68, 5 and 67. Claimed after 2 68 5 it is bad
        // 3/5; after 67 it is good 4/67 and the card wins. The bad claim stays in the list beside
        // the good one, and a withdrawal after the win leaves the winner in place.
        QTest::newRow("a programme of three games played to its end") << Steps{
            {"programme 3", "game - next 1 played 0"},
            {"next", "game 1 next 2 played 0"},
            {"call 2 68 5", "game 1 next 2 played 1 | G1 Four Corners [2,68,5]"},
            {"claim 4821-0179", "game 1 next 2 played 1 | G1 Four Corners [2,68,5] | claims 4821-0179 bad 3/5"},
            {"call 67", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67] | claims 4821-0179 bad 3/5"},
            {"claim 4821-0179", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67] won 4821-0179 | "
                                "claims 4821-0179 bad 3/5; 4821-0179 good 4/67"},
            // Checked again with no call since: the same claim.
            {"claim 4821-0179", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67] won 4821-0179 | "
                                "claims 4821-0179 bad 3/5; 4821-0179 good 4/67"},
            {"show", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67] won 4821-0179 | "
                     "claims 4821-0179 bad 3/5; 4821-0179 good 4/67 | shown 4821-0179"},
            {"call 40", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67,40] won 4821-0179 | "
                        "claims 4821-0179 bad 3/5; 4821-0179 good 4/67 | shown 4821-0179"},
            {"withdraw", "game 1 next 2 played 1 | G1 Four Corners [2,68,5,67] -40@5 won 4821-0179 | "
                         "claims 4821-0179 bad 3/5; 4821-0179 good 4/67 | shown 4821-0179"},
            {"next", "game 2 next 3 played 1 | claims 4821-0179 bad 3/5; 4821-0179 good 4/67"},
            {"call 13 30 50 67 2 24 32 48 68",
             "game 2 next 3 played 2 | G2 Any Line [13,30,50,67,2,24,32,48,68] | "
             "claims 4821-0179 bad 3/5; 4821-0179 good 4/67"},
            {"claim 4820-0009", "game 2 next 3 played 2 | G2 Any Line [13,30,50,67,2,24,32,48,68] won 4820-0009 | "
                                "claims 4821-0179 bad 3/5; 4821-0179 good 4/67; 4820-0009 good 9/68"},
            {"claim 4821-0179",
             "game 2 next 3 played 2 | G2 Any Line [13,30,50,67,2,24,32,48,68] won 4820-0009+4821-0179 | "
             "claims 4821-0179 bad 3/5; 4821-0179 good 4/67; 4820-0009 good 9/68; 4821-0179 good 9/68"},
            {"next", "game 3 next - played 2 | claims 4821-0179 bad 3/5; 4821-0179 good 4/67; 4820-0009 good 9/68; "
                     "4821-0179 good 9/68"},
            // The last game reached: Next Game changes nothing and the board stays as it is.
            {"call 75", "game 3 next - played 3 | G3 X [75] | claims 4821-0179 bad 3/5; 4821-0179 good 4/67; "
                        "4820-0009 good 9/68; 4821-0179 good 9/68"},
            {"next", "game 3 next - played 3 | G3 X [75] | claims 4821-0179 bad 3/5; 4821-0179 good 4/67; "
                     "4820-0009 good 9/68; 4821-0179 good 9/68"},
        };
        // With no programme, the first call opens "Game 1" on Any Line. Withdrawing both calls
        // leaves an empty game, the pattern can still change within it, and a claim on it is bad
        // 0/0. Only after clear does the next call open Game 2.
        QTest::newRow("no programme: each cleared board is a game of its own") << Steps{
            {"call 1 2", "game - next - played 1 | Game 1 Any Line [1,2]"},
            {"withdraw", "game - next - played 1 | Game 1 Any Line [1] -2@2"},
            {"withdraw", "game - next - played 1 | Game 1 Any Line [] -2@2 -1@1"},
            {"pattern X", "game - next - played 1 | Game 1 X [] -2@2 -1@1"},
            {"claim 4821-0179", "game - next - played 1 | Game 1 X [] -2@2 -1@1 | claims 4821-0179 bad 0/0"},
            {"clear", "game - next - played 1 | claims 4821-0179 bad 0/0"},
            {"call 9", "game - next - played 2 | Game 2 X [9] | claims 4821-0179 bad 0/0"},
        };
        // Printed sets add up rather than replace each other. After 4820 is printed, a claim on
        // set 4821 carries the set reason; once 4821 is printed with 10 cards, it carries the
        // place reason instead. Earlier claims keep the verdicts they had, and a claim made before
        // any set was printed has no reason at all.
        QTest::newRow("tonight's cards: another set, a place not printed") << Steps{
            {"claim 4821-0179", "game - next - played 1 | Game 1 Any Line [] | claims 4821-0179 bad 0/0"},
            {"printed 4820 10", "game - next - played 1 | Game 1 Any Line [] | claims 4821-0179 bad 0/0"},
            {"call 3", "game - next - played 1 | Game 1 Any Line [3] | claims 4821-0179 bad 0/0"},
            {"claim 4821-0179", "game - next - played 1 | Game 1 Any Line [3] | claims 4821-0179 bad 0/0; "
                                "4821-0179 bad 1/3 (Not one of tonight's cards: set 4821, tonight's set is 4820)"},
            {"printed 4821 10",
             "game - next - played 1 | Game 1 Any Line [3] | claims 4821-0179 bad 0/0; "
             "4821-0179 bad 1/3 (Not one of tonight's cards: set 4821, tonight's set is 4820)"},
            {"claim 4820-0009", "game - next - played 1 | Game 1 Any Line [3] | claims 4821-0179 bad 0/0; "
                                "4821-0179 bad 1/3 (Not one of tonight's cards: set 4821, tonight's set is 4820); "
                                "4820-0009 bad 1/3"},
            {"call 4", "game - next - played 1 | Game 1 Any Line [3,4] | claims 4821-0179 bad 0/0; "
                       "4821-0179 bad 1/3 (Not one of tonight's cards: set 4821, tonight's set is 4820); "
                       "4820-0009 bad 1/3"},
            {"claim 4821-0179",
             "game - next - played 1 | Game 1 Any Line [3,4] | claims 4821-0179 bad 0/0; "
             "4821-0179 bad 1/3 (Not one of tonight's cards: set 4821, tonight's set is 4820); 4820-0009 bad 1/3; "
             "4821-0179 bad 2/4 (Not one of tonight's cards: place 017 of set 4821, only 10 cards were printed)"},
        };
    }

    // Steps run one minute apart on a fresh Night, and the whole summary is compared after every
    // step, so a change to any part of the state shows at the step that made it.
    void stepByStep()
    {
        QFETCH(Steps, steps);
        Night night;
        int minute = 0;
        for (const auto &[step, expected] : steps) {
            run(night, step, minute++);
            QCOMPARE(summary(night), expected);
        }
    }

    // With game index 3 in play, a longer programme keeps it and offers index 4 next. A two-game
    // programme moves it to index 1, its last game, with nothing next. An empty programme leaves
    // no current game, and startNextGame() refuses.
    void aProgrammeEditedKeepsTheGameInPlayWhileItHasIt()
    {
        Night night;
        night.setProgramme(programmeOf(5));
        for (int i = 0; i < 4; ++i)
            QVERIFY(night.startNextGame());
        QCOMPARE(night.currentGame(), 3);
        night.setProgramme(programmeOf(6));
        QCOMPARE(night.currentGame(), 3);
        QCOMPARE(night.nextGame(), 4);
        night.setProgramme(programmeOf(2));
        QCOMPARE(night.currentGame(), 1);
        QCOMPARE(night.nextGame(), std::nullopt);
        night.setProgramme({});
        QCOMPARE(night.currentGame(), std::nullopt);
        QVERIFY(!night.startNextGame());
    }

    // Sets listed in the programme's earlierSets count as tonight's alongside the printed set, and
    // the reason text names both. A programme without them drops set 4821 again.
    void theProgrammesSetsCountAsTonightsUntilDropped()
    {
        Night night;
        night.cardsPrinted(4820, 40);
        night::Programme programme = programmeOf(1);
        programme.earlierSets = {{4821, 200}};
        night.setProgramme(programme);
        QCOMPARE(night.tonightsCards().notTonight(4821, 179), QString());
        QCOMPARE(night.tonightsCards().notTonight(9999, 1),
                 QStringLiteral("Not one of tonight's cards: set 9999, tonight's sets are 4820, 4821"));
        night.setProgramme(programmeOf(1));
        QCOMPARE(night.tonightsCards().notTonight(4821, 179),
                 QStringLiteral("Not one of tonight's cards: set 4821, tonight's set is 4820"));
    }

    // The report of playedNight(), closed an hour after kStart, is joined into one text. Each
    // fragment only has to appear somewhere in it, so their order is not checked. Calls show with
    // their column letter, and 4820-0009 is not tonight's because only set 4821 was printed.
    void theReportHoldsEveryGameItsCallsAndClaims()
    {
        const Night night = playedNight();
        const QList<night::report::Line> lines = night::report::lines(night, kStart.addSecs(3600));
        QStringList texts;
        for (const night::report::Line &line : lines)
            texts << line.text;
        const QString all = texts.join(QLatin1Char('\n'));
        for (const char *expected :
             {"Night's Report", "Tonight's cards: set 4821 (200 cards)", "Game 1 of 3 (played 1): G1",
              "Pattern: Four Corners    Prize: \u00a310    Started 19:33:00", "1. B-2  2. O-68  3. B-5  4. O-67",
              "Withdrawn at 19:37:00: B-11, which was call 5", "19:34:00  card 4821-0179  BINGO (Four Corners), 4 calls, last call O-67",
              "Winner: card 4821-0179", "Game 2 of 3 (played 2): G2", "9. O-68",
              "Shared winners: cards 4820-0009, 4821-0179",
              "Not one of tonight's cards: set 4820, tonight's set is 4821", "Game 3 of 3 (played 3): G3",
              "1. O-75", "No claims."})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + u'\n' + all));
    }

    // Twelve games of all 75 calls each, all stamped kStart, make a report long enough for at
    // least three pages.
    void aLongNightRunsOverPagesAndAGameHeadingNeverEndsOne()
    {
        Night night;
        for (int game = 0; game < 12; ++game) {
            for (qint16 n = 1; n <= 75; ++n)
                night.called(n, kStart);
            night.cleared();
        }
        const QList<night::report::Line> lines = night::report::lines(night, kStart);
        const QList<QList<night::report::Line>> pages = night::report::pages(lines);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        qsizetype count = 0;
        for (const QList<night::report::Line> &page : pages) {
            // No page may be empty or end on a heading, and the lines summed over all pages must
            // equal the report's line count.
            QVERIFY(!page.isEmpty());
            QVERIFY(page.back().style != night::report::Style::Heading);
            count += page.size();
        }
        QCOMPARE(count, lines.size());

        // Each page's lines lie between the top and the bottom of the sheet of cards, one new page between pages.
        auto record = std::make_shared<PrintRecord>();
        // The same lines are printed to a RecordingPrinter, whose ops the loop below reads back.
        RecordingPrinter printer(record);
        QVERIFY(night::report::print(printer, lines));
        int newPages = 0;
        // lastY restarts at 0 after each NewPage, so every Y on a page must rise and leave one
        // text step of room above kBottom.
        float lastY = 0;
        for (const PrinterOp &op : record->ops) {
            if (op.kind == PrinterOp::NewPage) {
                ++newPages;
                lastY = 0;
            } else if (op.kind == PrinterOp::SetCurrentY) {
                QVERIFY(op.value > lastY);
                QVERIFY(op.value + layout::report::kTextStep <= layout::report::kBottom);
                lastY = op.value;
            }
        }
        // Each page break is exactly one NewPage, and the document must end on EndDocument.
        QCOMPARE(newPages, pages.size() - 1);
        QCOMPARE(record->ops.back().kind, PrinterOp::EndDocument);
    }

    // An unfinished document must leave nothing in the folder. A finished one must leave only
    // report.pdf, beginning with the PDF header. A path inside a missing folder must fail and give
    // an error text.
    void aPdfFileAppearsOnlyWhenTheDocumentIsFinished()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        const QList<night::report::Line> lines = night::report::lines(playedNight(), kStart);
        {
            // This printer is destroyed at the end of the block without endDocument().
            numbered_print::PdfFilePrinter unfinished(path, QPageSize::A4);
            QVERIFY(unfinished.setCurrentY(400) && unfinished.printLine(QStringLiteral("half")));
        }
        // Hidden entries are listed too, so a leftover temporary file would also fail this check.
        QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        numbered_print::PdfFilePrinter printer(path, QPageSize::Letter);
        QVERIFY2(night::report::print(printer, lines), qPrintable(printer.errorString()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("report.pdf")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        numbered_print::PdfFilePrinter nowhere(folder.filePath(QStringLiteral("gone/report.pdf")), QPageSize::A4);
        QVERIFY(!night::report::print(nowhere, lines));
        QVERIFY(!nowhere.errorString().isEmpty());
    }
};

QTEST_MAIN(tst_Night)
#include "tst_night.moc"
