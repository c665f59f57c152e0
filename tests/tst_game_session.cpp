// The game session's rules with no window: the board's controls stand loose, automatic calling
// runs on a fake clock and speech goes to a recording speaker. Each row is a sequence of
// commands and events, with what the state must say after each one.
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/calling.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "design/application.h"
#include "game/game_session.h"
#include "numbered/numbered_card.h"
#include "support/game_fakes.h"
#include "support/scripted_random.h"

#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Hold = GameSession::Hold;

// One step and the facts expected after it, such as "calls=12,40 calling=on left=15"; facts
// not named are not checked.
struct Step {
    QString command;
    QString expected;
};
using Steps = QList<Step>;

// Maps the words after "hold:" and "release:" to holds; holdNames walks this map in QMap key
// order, so names always come out sorted, e.g. print and question together read "print+question".
const QMap<QString, Hold> kHolds{
    {QStringLiteral("print"), Hold::Print},
    {QStringLiteral("check"), Hold::CardCheck},
    {QStringLiteral("question"), Hold::WithdrawalQuestion},
};

// Pattern names accepted after "P:"; the word "custom" never reaches this map, because run builds
// that pattern from cell bits itself.
const QMap<QString, patterns::PatternKind> kKindNames{
    {QStringLiteral("AnyLine"), patterns::PatternKind::AnyLine},
    {QStringLiteral("FourCorners"), patterns::PatternKind::FourCorners},
    {QStringLiteral("X"), patterns::PatternKind::X},
    {QStringLiteral("PostageStamp"), patterns::PatternKind::PostageStamp},
    {QStringLiteral("PictureFrame"), patterns::PatternKind::PictureFrame},
    {QStringLiteral("Blackout"), patterns::PatternKind::Blackout},
};

// Cells row by row, top first: "X" covered, "." not; rows joined by "/".
QString picture(patterns::CellMask cells)
{
    // Rows are the outer loop and columns the inner one, so each row's text reads left to right
    // and the top row comes first; the standard Any Line example reads
    // "...../...../XXXXX/...../.....".
    QStringList rows;
    for (int row = 0; row < patterns::kSide; ++row) {
        QString text;
        for (int column = 0; column < patterns::kSide; ++column)
            text += (cells & patterns::cellBit(column, row)) ? QLatin1Char('X') : QLatin1Char('.');
        rows << text;
    }
    return rows.join(QLatin1Char('/'));
}

// Numbers keep their list order, e.g. {12, 40} gives "12,40"; an empty list gives "-", which is
// what "calls=-" in a step matches.
QString joined(const QList<qint16> &numbers)
{
    QStringList texts;
    for (const qint16 n : numbers)
        texts << QString::number(n);
    return texts.isEmpty() ? QStringLiteral("-") : texts.join(QLatin1Char(','));
}

// Each hold set in the flags adds its command word, so a state reads the same way it was written
// in the steps; no holds gives "-".
QString holdNames(GameState::Holds holds)
{
    QStringList names;
    for (auto it = kHolds.begin(); it != kHolds.end(); ++it) {
        if (holds.testFlag(it.value()))
            names << it.key();
    }
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char('+'));
}

// The board's controls in no window, as BoardControls reads and writes them.
class LooseBoard {
public:
    // Cell i shows number i + 1, so HandCall's zero-based index lines up with the printed number;
    // cells from board::kNumbers up to board::kCellCount get no text.
    LooseBoard()
    {
        // Braced initialisation leaves any control not set below zeroed, so BoardControls sees
        // only the controls named here.
        BoardControls::Controls controls{};
        for (int i = 0; i < board::kCellCount; ++i) {
            // Every widget is parented to holder_, so deleting holder_ deletes them all.
            auto *cell = new NumberCell(static_cast<qint16>(i), &holder_);
            if (i < board::kNumbers)
                cell->setText(QString::number(i + 1));
            // Only the cell at board::kPlayedSample starts with the played background; every other
            // cell starts with the unplayed one.
            cell->setBackground(i == board::kPlayedSample ? board::kPlayed : board::kUnplayed);
            controls.lblNumber[static_cast<std::size_t>(i)] = cell;
        }
        controls.ImageNumbersPicked = {new PictureBox(&holder_), new PictureBox(&holder_)};
        controls.lstOrderNumber = new QListWidget(&holder_);
        // Built only after every control exists, because BoardControls receives the filled
        // structure by value here.
        board_ = std::make_unique<BoardControls>(controls);
    }

    BoardControls &board() { return *board_; }

private:
    // Declared before board_, so board_ is destroyed first (members go in reverse order) while the
    // widgets it points at still exist.
    QWidget holder_; // never shown
    std::unique_ptr<BoardControls> board_;
};

} // namespace

class TestGameSession : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test slot.
    void initTestCase() { design::setUpApplication(); }
    void rules_data();
    void rules();
    void stateChangedOnlyWithTheState();
};

// Each row is a Steps list; rules() builds a fresh board, session, clock and speaker for every
// row, so no state carries from one row to the next.
void TestGameSession::rules_data()
{
    QTest::addColumn<Steps>("steps");

    // H and G both add calls, but only G counts as a press; the last two W steps show that
    // withdrawing past the first call leaves "calls=-" and last=0 rather than failing.
    QTest::newRow("calls and withdrawals") << Steps{
        {"start", "calls=- last=0 calling=off pattern=Any Line"},
        {"H12", "calls=12 last=12"},
        {"G40", "calls=12,40 last=40 presses=1"},
        {"W", "calls=12"},
        {"H75", "calls=12,75"},
        {"W", "calls=12"},
        {"W", "calls=-"},
        {"W", "calls=- last=0"},
        {"clear", "calls=-"},
    };
    // Changing the pattern or the free centre leaves the calls alone; the custom pattern is the
    // four corners plus the centre, as its example shows.
    QTest::newRow("pattern changes keep the calls") << Steps{
        {"H5 H20", "calls=5,20 pattern=Any Line example=...../...../XXXXX/...../....."},
        {"P:X", "calls=5,20 pattern=X example=X...X/.X.X./..X../.X.X./X...X"},
        {"P:PostageStamp", "pattern=Postage Stamp example=XX.../XX.../...../...../....."},
        {"W", "calls=5 pattern=Postage Stamp"},
        {"P:custom", "pattern=Custom example=X...X/...../..X../...../X...X"},
        {"P:AnyLine", "pattern=Any Line example=...../...../XXXXX/...../....."},
        {"free:no", "free=no calls=5"},
        {"free:yes", "free=yes"},
    };
    // Traced: the default interval is 15 s, so 14999 ms leaves 1 s and one more ms makes a press
    // that draws the first scripted number, 33, and restarts at 15. A hand call restarts the count
    // at the interval; "i3" leaves 5 and "i99" gives 60.
    QTest::newRow("automatic calling at its pace") << Steps{
        {"auto:on", "calling=on left=15 interval=15 presses=0"},
        {"t14999", "left=1 presses=0"},
        {"t1", "left=15 presses=1 calls=33"},
        {"i5", "interval=5 left=5"},
        {"t3000", "left=2"},
        {"H8", "calls=33,8 left=5"},
        {"i3", "interval=5"},
        {"i99", "interval=60 left=60"},
        {"auto:off", "calling=off left=0 interval=60"},
        {"t100000", "presses=1"},
    };
    // A hold or a pause freezes the countdown at 3 s; calling reads "paused" whenever paused,
    // whatever holds are set, and counts down again only when no hold and no pause is left.
    QTest::newRow("holds overlapping with pauses") << Steps{
        {"i5 auto:on", "calling=on left=5"},
        {"t2000", "left=3"},
        {"hold:check", "calling=held holds=check left=3"},
        {"pause", "calling=paused holds=check"},
        {"t100000", "presses=0 left=3"},
        {"release:check", "calling=paused holds=-"},
        {"hold:print", "calling=paused holds=print"},
        {"resume", "calling=held holds=print left=3"},
        {"hold:question", "holds=print+question"},
        {"release:print", "calling=held holds=question"},
        {"t100000", "presses=0"},
        {"release:question", "calling=on holds=- left=3"},
        {"t2999", "presses=0 left=1"},
        {"t1", "presses=1 calls=33 left=5"},
    };
    // Holds can be set before calling runs; turning calling off also drops the pause but keeps the
    // holds.
    QTest::newRow("holds before calling starts, and off ends a pause") << Steps{
        {"hold:print", "calling=off holds=print"},
        {"auto:on", "calling=held holds=print left=15"},
        {"pause", "calling=paused"},
        {"auto:off", "calling=off holds=print"},
        {"pause", "calling=off"},
        {"release:print auto:on", "calling=on holds=- left=15"},
    };
    // Clearing the board turns automatic calling off and resets the countdown; holds set before
    // the clear remain.
    QTest::newRow("a cleared board is a new game") << Steps{
        {"auto:on H5 t3000", "calling=on left=12 calls=5"},
        {"clear", "calling=off left=0 calls=-"},
        {"t100000", "presses=0"},
        {"auto:on", "calling=on left=15"},
        {"pause hold:print clear", "calling=off holds=print"},
        {"release:print auto:on clear", "calling=off"},
        {"W t100000", "calling=off calls=- presses=0"},
    };
    // After fill:73 the script gives 75 and then 74, so the next two presses call those two
    // numbers; the third press finds all 75 out, and the press callback in rules() then skips
    // GetNumber.
    QTest::newRow("automatic calling reaching 75") << Steps{
        {"fill:73", "count=73 last=73"},
        {"i5 auto:on", "calling=on left=5"},
        {"t5000", "count=74 last=75 presses=1 calling=on"},
        {"t5000", "count=75 last=74 presses=2 calling=on left=5"},
        // The press with all 75 out says so; then calling stops by itself.
        {"t5000", "count=75 presses=3 calling=off left=0"},
        {"t100000", "presses=3"},
    };
    // The speaker is made only once speech first goes on, and made once across switching off and
    // on again; the rate chosen earlier is given to it. Calls made while speech is off are not
    // said.
    QTest::newRow("speech") << Steps{
        {"H3", "speech=off said=-"},
        {"rate:slow", "rate=slow made=0"},
        {"speech:on", "speech=on made=1 rate=slow voice=slow"},
        {"H31", "said=N, 31"},
        {"W", "said=N, 31|N 31 withdrawn"},
        {"rate:normal", "rate=normal voice=normal"},
        {"speech:off", "speech=off"},
        {"H60", "said=N, 31|N 31 withdrawn"},
        {"speech:on", "speech=on made=1"},
    };
    // With speech on, a due press waits while the fake speaker is still speaking; "finish" ends
    // the phrase and the waiting press happens then.
    QTest::newRow("a due call waits for the phrase") << Steps{
        {"speech:on i5 auto:on", "calling=on left=5"},
        {"t5000", "presses=1 calls=33 speaking=yes"},
        {"t5000", "presses=1 waiting=yes left=0"},
        {"finish", "presses=2 calls=33,34 waiting=no left=5"},
    };
    // Card 4821-0179, no FREE centre, rows top to bottom: 2 24 32 48 68 / 14 30 39 56 62 / 10 28 41 60 71 /
    // 8 19 34 47 75 / 5 26 31 50 67. Card 4820-0009 has a FREE centre; its third row: 13 30 FREE 50 67.
    QTest::newRow("a night of three games") << Steps{
        {"H12", "calls=12 game=- next=- played=1"},
        {"prog:3", "game=- next=1 pattern=Any Line claims=0 calls=12"},
        {"next", "game=1/3 name=Early Bird prize=Ten pounds next=2 calls=- pattern=Four Corners played=1"},
        {"H2 H68 H5", "calls=2,68,5 played=2"},
        {"claim:4821-0179", "claims=1 shown=-"},
        {"show", "shown=4821-0179 Not a bingo"},
        {"H67 claim:4821-0179 show", "claims=2 shown=4821-0179 BINGO winners=-"},
        {"claim:4821-0179", "claims=2"},
        {"W", "calls=2,68,5 shown=4821-0179 BINGO"},
        {"next", "game=2/3 name=Top Line prize= next=3 calls=- shown=- pattern=Any Line"},
        {"H13 H30 H50 H67 H2 H24 H32 H48 H68", "calls=13,30,50,67,2,24,32,48,68 played=3"},
        {"claim:4820-0009 claim:4821-0179 show", "claims=4 shown=4821-0179 BINGO winners=4820-0009,4821-0179"},
        {"hide", "shown=- claims=4"},
        {"P:X", "pattern=X game=2/3"},
        {"next", "game=3/3 name=Full House next=- pattern=Blackout calls=-"},
        {"H9", "calls=9 played=4"},
        // The last game reached: Next Game changes nothing, the board stays.
        {"next", "game=3/3 calls=9 played=4 pattern=Blackout"},
        {"clear", "calls=- game=3/3 played=4"},
        {"prog:2", "game=2/2 next=-"},
    };
    // A claim only records a "not tonight" note once cards have been printed, and the note depends
    // on the set and the place number.
    QTest::newRow("tonight's cards") << Steps{
        {"claim:4821-0179", "claims=1 tonight=-"},
        {"printed:4821/10", "claims=1"},
        {"claim:4821-0179", "claims=1"},
        {"H3 claim:4821-0179",
         "claims=2 tonight=Not one of tonight's cards: place 017 of set 4821, only 10 cards were printed"},
        {"H4 claim:4820-0009", "claims=3 tonight=Not one of tonight's cards: set 4820, tonight's set is 4821"},
        {"printed:4820/1 H5 claim:4820-0009", "claims=4 tonight=-"},
    };
    // After "mute" the seams report no audio, so speech stays unavailable however often it is
    // switched on.
    QTest::newRow("speech that cannot speak") << Steps{
        {"mute speech:on", "speech=unavailable made=1"},
        {"speech:on", "speech=unavailable made=1"},
        {"H9", "said=-"},
    };
}

// Runs one row: each step's commands go through run in order, then the facts are read and
// compared.
void TestGameSession::rules()
{
    QFETCH(Steps, steps);
    LooseBoard loose;
    BoardControls &board = loose.board();
    // The press callback draws 33, 34, ... up to 40, one for each press, unless a G or fill
    // command replaces the script.
    ScriptedRandom random;
    // Get Number draws these, one a press, in turn.
    for (int n = 33; n <= 40; ++n)
        random.pushNumber(n);
    // Counts automatic presses from the callback and G commands; hand calls are not presses.
    int presses = 0;
    GameFakes fakes;
    GameSession session(
        board,
        [&] {
            // Every press is counted, including one that finds the board full and calls nothing.
            ++presses;
            // With every number out the real press shows a notice and changes nothing.
            if (board.callCount() < board::kNumbers)
                calling::GetNumber(board, random);
        },
        fakes.seams());

    // Builds every fact from a fresh copy of the session state, plus the press count and the fake
    // speaker, so each step checks the state as it stands after its commands.
    const auto facts = [&] {
        const GameState state = session.state();
        const GameState::AutoCalling &calling = state.autoCalling;
        QMap<QString, QString> f;
        f[QStringLiteral("calls")] = joined(state.calls);
        f[QStringLiteral("count")] = QString::number(state.calls.size());
        f[QStringLiteral("last")] = QString::number(state.lastCall());
        f[QStringLiteral("pattern")] = state.pattern.name();
        f[QStringLiteral("example")] = picture(state.patternExample);
        f[QStringLiteral("free")] = state.freeCentre ? QStringLiteral("yes") : QStringLiteral("no");
        // Checked in this order, so "off" wins over "paused" and "paused" over "held"; the holds
        // themselves are read separately under "holds".
        f[QStringLiteral("calling")] = !calling.running ? QStringLiteral("off")
                                       : calling.paused ? QStringLiteral("paused")
                                       : calling.holds  ? QStringLiteral("held")
                                                        : QStringLiteral("on");
        f[QStringLiteral("holds")] = holdNames(calling.holds);
        f[QStringLiteral("left")] = QString::number(calling.secondsLeft);
        f[QStringLiteral("interval")] = QString::number(calling.interval);
        f[QStringLiteral("waiting")] = calling.waitingForSpeech ? QStringLiteral("yes") : QStringLiteral("no");
        f[QStringLiteral("presses")] = QString::number(presses);
        f[QStringLiteral("speech")] = !state.speech.available ? QStringLiteral("unavailable")
                                      : state.speech.on       ? QStringLiteral("on")
                                                              : QStringLiteral("off");
        f[QStringLiteral("rate")] =
            state.speech.rate == speech::Rate::Slow ? QStringLiteral("slow") : QStringLiteral("normal");
        // Reads the rate the fake speaker was last given, not the session's setting; "-" means no
        // speaker has been made yet.
        f[QStringLiteral("voice")] = !fakes.speaker                              ? QStringLiteral("-")
                                     : fakes.speaker->rate == speech::Rate::Slow ? QStringLiteral("slow")
                                                                                 : QStringLiteral("normal");
        f[QStringLiteral("made")] = QString::number(fakes.speakersMade);
        f[QStringLiteral("said")] = fakes.speaker && !fakes.speaker->said.isEmpty()
                                        ? fakes.speaker->said.join(QLatin1Char('|'))
                                        : QStringLiteral("-");
        f[QStringLiteral("speaking")] =
            fakes.speaker && fakes.speaker->isSpeaking() ? QStringLiteral("yes") : QStringLiteral("no");
        const GameState::Night &night = state.night;
        // The game index is zero-based, so the first of three games reads "1/3"; no current game
        // reads "-".
        f[QStringLiteral("game")] =
            night.game ? QStringLiteral("%1/%2").arg(*night.game + 1).arg(night.games) : QStringLiteral("-");
        f[QStringLiteral("next")] = night.next ? QString::number(*night.next + 1) : QStringLiteral("-");
        f[QStringLiteral("name")] = night.gameName;
        f[QStringLiteral("prize")] = night.prize;
        f[QStringLiteral("claims")] = QString::number(night.claims);
        // Shows the card code and whether its verdict is complete, e.g. "4821-0179 BINGO".
        f[QStringLiteral("shown")] =
            night.shownClaim ? night.shownClaim->card.code + (night.shownClaim->verdict.complete ? QStringLiteral(" BINGO")
                                                                                              : QStringLiteral(" Not a bingo"))
                             : QStringLiteral("-");
        f[QStringLiteral("winners")] =
            night.sharedWinners.isEmpty() ? QStringLiteral("-") : night.sharedWinners.join(QLatin1Char(','));
        // Counted through session.night() rather than the state copy.
        f[QStringLiteral("played")] = QString::number(session.night().playedGames().size());
        const QList<night::Claim> &claims = session.night().claims();
        // Only the newest claim's note is read; an earlier claim's note stays unchecked.
        f[QStringLiteral("tonight")] =
            claims.isEmpty() || claims.back().notTonight.isEmpty() ? QStringLiteral("-") : claims.back().notTonight;
        return f;
    };

    // name is the text before the first ':' and value the text after it; a command without ':' has
    // the whole command as name and an empty value.
    const auto run = [&](const QString &command) {
        const QString name = command.section(QLatin1Char(':'), 0, 0);
        const QString value = command.section(QLatin1Char(':'), 1);
        // Does nothing, so a "start" step checks the session as first built.
        if (command == QLatin1String("start"))
            return;
        // The number after H goes to HandCall less one, e.g. H12 calls cell index 11.
        if (command.startsWith(QLatin1Char('H')))
            calling::HandCall(board, static_cast<qint16>(command.mid(1).toInt() - 1));
        else if (command.startsWith(QLatin1Char('G'))) {
            // A new script holding only the G number, so G40 draws exactly 40; the rest of the
            // 33..40 script is dropped.
            random = ScriptedRandom();
            random.pushNumber(command.mid(1).toInt());
            calling::GetNumber(board, random);
            ++presses;
        } else if (command == QLatin1String("W"))
            session.withdrawLastCall();
        else if (command == QLatin1String("clear"))
            calling::ClearBoard(board);
        else if (name == QLatin1String("fill")) {
            // Hand-calls 1 up to n in order, so after fill:73 the last call is 73.
            for (int n = 1; n <= value.toInt(); ++n)
                calling::HandCall(board, static_cast<qint16>(n - 1));
            // Scripts the two numbers still uncalled after fill:73, 75 first.
            random = ScriptedRandom();
            for (const int n : {75, 74})
                random.pushNumber(n);
        } else if (name == QLatin1String("P"))
            session.choosePattern(value == QLatin1String("custom")
                                      ? patterns::Pattern::custom(patterns::cellBit(0, 0) | patterns::cellBit(4, 0)
                                                                  | patterns::kCentre | patterns::cellBit(0, 4)
                                                                  | patterns::cellBit(4, 4))
                                      : patterns::Pattern::standard(kKindNames.value(value)));
        else if (name == QLatin1String("free"))
            session.setFreeCentre(value == QLatin1String("yes"));
        else if (name == QLatin1String("auto"))
            session.setAutoCalling(value == QLatin1String("on"));
        else if (command.startsWith(QLatin1Char('i')))
            session.setInterval(command.mid(1).toInt());
        else if (command.startsWith(QLatin1Char('t')))
            fakes.clock->advance(command.mid(1).toLongLong());
        else if (command == QLatin1String("pause") || command == QLatin1String("resume"))
            session.setPaused(command == QLatin1String("pause"));
        else if (name == QLatin1String("hold"))
            session.hold(kHolds.value(value));
        else if (name == QLatin1String("release"))
            session.release(kHolds.value(value));
        else if (name == QLatin1String("speech"))
            session.setSpeech(value == QLatin1String("on"));
        else if (name == QLatin1String("rate"))
            session.setRate(value == QLatin1String("slow") ? speech::Rate::Slow : speech::Rate::Normal);
        else if (command == QLatin1String("finish"))
            fakes.speaker->finishSpeaking();
        else if (name == QLatin1String("prog")) {
            // "prog:n" takes the first n of these games in order.
            const night::ProgrammeGame games[] = {
                {QStringLiteral("Early Bird"), patterns::Pattern::standard(patterns::PatternKind::FourCorners),
                 QStringLiteral("Ten pounds"), {}},
                {QStringLiteral("Top Line"), patterns::Pattern::standard(patterns::PatternKind::AnyLine), {}, {}},
                {QStringLiteral("Full House"), patterns::Pattern::standard(patterns::PatternKind::Blackout),
                 QStringLiteral("Fifty pounds"), {}}};
            night::Programme programme;
            for (int i = 0; i < value.toInt(); ++i)
                programme.games.append(games[i]);
            // Replaces the programme as a whole.
            session.setProgramme(programme);
        } else if (command == QLatin1String("next"))
            session.startNextGame();
        else if (name == QLatin1String("claim"))
            session.claim(*numbered::cardFromCode(value));
        else if (command == QLatin1String("show"))
            session.showClaim(static_cast<int>(session.night().claims().size()) - 1);
        else if (command == QLatin1String("hide"))
            session.closeShownClaim();
        else if (name == QLatin1String("printed")) {
            // "printed:4821/10" gives cards at places 0 to 9 of set 4821, reported to the session
            // together.
            QList<numbered::NumberedCard> cards;
            for (int place = 0; place < value.section(QLatin1Char('/'), 1).toInt(); ++place)
                cards << numbered::cardAt(value.section(QLatin1Char('/'), 0, 0).toInt(), place);
            session.cardsPrinted(cards);
        } else if (command == QLatin1String("mute"))
            fakes.unavailable = QStringLiteral("No audio output: no sound system or sound card was found.");
        else
            QFAIL(qPrintable(QStringLiteral("unknown command '%1'").arg(command)));
    };

    // Commands run left to right within a step before any fact is checked.
    for (const Step &step : steps) {
        for (const QString &command : step.command.split(QLatin1Char(' ')))
            run(command);
        const QMap<QString, QString> actual = facts();
        // Values may hold spaces ("Any Line"): each runs to the next " key=".
        static const QRegularExpression kFact(QStringLiteral("(\\w+)=(.*?)(?= \\w+=|$)"));
        // The lazy value match stops just before the next " word=" or at the end, so "pattern=Any
        // Line example=..." gives pattern "Any Line"; "prize=" expects an empty value.
        for (auto match = kFact.globalMatch(step.expected); match.hasNext();) {
            const QRegularExpressionMatch fact = match.next();
            // A key not among the facts fails the test rather than being skipped.
            QVERIFY2(actual.contains(fact.captured(1)),
                     qPrintable(QStringLiteral("no fact '%1'").arg(fact.captured(1))));
            // The failure message names the step, the fact and both values.
            QVERIFY2(
                actual.value(fact.captured(1)) == fact.captured(2),
                qPrintable(QStringLiteral("after '%1': %2 is '%3', expected '%4'")
                               .arg(step.command, fact.captured(1), actual.value(fact.captured(1)), fact.captured(2))));
        }
    }
}

// The signal comes after every change of the state and never without one.
void TestGameSession::stateChangedOnlyWithTheState()
{
    // A fresh board, fakes and random, separate from rules(); the random is never scripted here.
    LooseBoard loose;
    BoardControls &board = loose.board();
    GameFakes fakes;
    ScriptedRandom random;
    GameSession session(
        board, [&] { calling::GetNumber(board, random); }, fakes.seams());
    // Records each stateChanged emission so every step can count them.
    QSignalSpy changed(&session, &GameSession::stateChanged);
    // Holds the state from the previous step for comparison.
    GameState before = session.state();
    // Clears the spy, runs the command and compares states with GameState's ==, so the check
    // passes only when a signal came exactly when the state differs.
    const auto step = [&](const char *what, const std::function<void()> &command) {
        changed.clear();
        command();
        const GameState after = session.state();
        QVERIFY2((changed.count() > 0) == !(after == before), what);
        before = after;
    };
    step("a call", [&] { calling::HandCall(board, 4); });
    // A default-constructed Pattern, expected to match the session's pattern at this point.
    step("the same pattern again", [&] { session.choosePattern(patterns::Pattern()); });
    step("another pattern", [&] { session.choosePattern(patterns::Pattern::standard(patterns::PatternKind::X)); });
    // Pausing while automatic calling is off, a case the rules rows show leaves calling "off".
    step("a pause with calling off", [&] { session.setPaused(true); });
    step("calling on", [&] { session.setAutoCalling(true); });
    // Two half-second advances test a step shorter than a second and then one completing it.
    step("half a second", [&] { fakes.clock->advance(500); });
    step("the next second", [&] { fakes.clock->advance(500); });
    step("a hold", [&] { session.hold(Hold::CardCheck); });
    // Repeating a hold, an interval or the speech setting is expected to emit nothing when the
    // state stays the same.
    step("the same hold again", [&] { session.hold(Hold::CardCheck); });
    step("a release", [&] { session.release(Hold::CardCheck); });
    step("the same interval", [&] { session.setInterval(15); });
    step("speech on", [&] { session.setSpeech(true); });
    step("speech on again", [&] { session.setSpeech(true); });
    step("a withdrawal", [&] { session.withdrawLastCall(); });
    // Withdrawing with no calls left.
    step("a withdrawal of nothing", [&] { session.withdrawLastCall(); });
    step("a clear of an empty board", [&] { calling::ClearBoard(board); });
    // A one-game programme, so the second startNextGame has no game to start.
    step("a programme", [&] {
        night::Programme programme;
        programme.games = {{QStringLiteral("Early Bird"), patterns::Pattern(), {}, {}}};
        session.setProgramme(programme);
    });
    step("the next game", [&] { session.startNextGame(); });
    step("no next game", [&] { session.startNextGame(); });
    step("a claim", [&] { session.claim(numbered::cardAt(4821, 17)); });
    // The same card claimed a second time in a row.
    step("the same claim again", [&] { session.claim(numbered::cardAt(4821, 17)); });
    step("a claim shown", [&] { session.showClaim(0); });
    // Clears the board while a claim is shown.
    step("the board cleared under it", [&] { calling::ClearBoard(board); });
}

// Creates the application object and runs the slots of TestGameSession.
QTEST_MAIN(TestGameSession)
#include "tst_game_session.moc"
