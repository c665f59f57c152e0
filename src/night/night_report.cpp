/*
 * Turns a Night into a flat list of styled lines, splits them into pages, then draws them through
 * a Printer. lines() gives the title and tonight's sets, then for each played game a heading, its
 * facts, its calls ten to a row, its withdrawals, and its claims with the winners. pages() and
 * print() must space lines alike, by each style's step plus kGameGap above a heading that is not
 * first on its page, so the breaks chosen in pages() hold where print() draws.
 */
#include "night/night_report.h"

#include "cards/printer.h"
#include "caller/board.h"
#include "checking/verdict_text.h"
#include "design/layout.h"
#include "night/night.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace night::report {

namespace page = layout::report;

namespace {

// 23 calls make three rows: 10, 10 and 3.
constexpr int kCallsPerLine = 10;

QString tr(const char *text) { return QCoreApplication::translate("night_report", text); }

// Time of day only; the date is on the title line.
QString clock(const QDateTime &time) { return time.toString(QStringLiteral("HH:mm:ss")); }

// The vertical advance of a line; Text and any value outside the enum reach the return after the
// switch.
float stepOf(Style style)
{
    switch (style) {
    case Style::Title:
        return page::kTitleStep;
    case Style::Heading:
        return page::kHeadingStep;
    case Style::Text:
        break;
    }
    return page::kTextStep;
}

// The font size of a line, chosen the same way as its step.
float pointsOf(Style style)
{
    switch (style) {
    case Style::Title:
        return page::kTitlePoints;
    case Style::Heading:
        return page::kHeadingPoints;
    case Style::Text:
        break;
    }
    return page::kTextPoints;
}

// A programme game shows its place in the programme and in the night, as "Game 2 of 8 (played 3):
// " and its name; any other game shows its name alone.
QString gameHeading(const PlayedGame &game, int number)
{
    if (game.programmeIndex < 0)
        return game.name;
    return tr("%1 (%2): %3")
        .arg(gameTitle(game.programmeIndex, game.programmeSize))
        .arg(tr("played %1").arg(number))
        .arg(game.name);
}

// "1. B-12" ... numbered, ten a line.
void addCalls(QList<Line> &out, const PlayedGame &game)
{
    if (game.calls.isEmpty()) {
        out.append({Style::Text, tr("No calls."), true});
        return;
    }
    out.append({Style::Text, tr("Calls, in order (%1):").arg(game.calls.size()), true});
    QStringList row;
    for (int i = 0; i < game.calls.size(); ++i) {
        row << QStringLiteral("%1. %2").arg(i + 1).arg(board::callName(game.calls[i]));
        // A row is flushed at ten entries or at the last call, so the short final row is written
        // too.
        if (row.size() == kCallsPerLine || i + 1 == game.calls.size()) {
            out.append({Style::Text, QStringLiteral("    ") + row.join(QStringLiteral("  ")), true});
            row.clear();
        }
    }
}

void addClaims(QList<Line> &out, const Night &night, int played)
{
    const QList<Claim> &claims = night.claims();
    bool any = false;
    for (const Claim &claim : claims) {
        if (claim.played != played)
            continue;
        // The "Claims:" line goes out once, just before the first claim of this game.
        if (!any)
            out.append({Style::Text, tr("Claims:"), true});
        any = true;
        // lastCall is 0 only for a claim made with no calls.
        const QString last =
            claim.lastCall == 0 ? tr("before the first call") : tr("last call %1").arg(board::callName(claim.lastCall));
        out.append({Style::Text,
                    tr("    %1  card %2  %3 (%4), %5 calls, %6")
                        .arg(clock(claim.time), claim.card.code, verdict_text::headline(claim.verdict),
                             claim.pattern.name())
                        .arg(claim.callCount)
                        .arg(last),
                    true});
        if (!claim.notTonight.isEmpty())
            out.append({Style::Text, QStringLiteral("        ") + claim.notTonight, true});
    }
    if (!any)
        out.append({Style::Text, tr("No claims."), true});
    // Each winning card appears once, in the order of its first good claim; one card gives
    // "Winner", more give "Shared winners".
    const QList<int> winners = night.winners(played);
    QStringList codes;
    for (const int index : winners)
        codes << claims[index].card.code;
    if (codes.size() == 1)
        out.append({Style::Text, tr("Winner: card %1").arg(codes.front()), true});
    else if (codes.size() > 1)
        out.append({Style::Text, tr("Shared winners: cards %1").arg(codes.join(QStringLiteral(", "))), true});
}

} // namespace

QList<Line> lines(const Night &night, const QDateTime &printed)
{
    QList<Line> out;
    out.append({Style::Title, tr("Night's Report")});
    out.append({Style::Text, QLocale().toString(printed, QLocale::LongFormat)});
    const QMap<int, int> &sets = night.tonightsCards().sets();
    // The map is ordered by key, so sets are listed in ascending order.
    if (!sets.isEmpty()) {
        QStringList known;
        for (auto it = sets.constBegin(); it != sets.constEnd(); ++it)
            known << tr("set %1 (%2 cards)").arg(setText(it.key())).arg(it.value());
        out.append({Style::Text, tr("Tonight's cards: %1").arg(known.join(QStringLiteral(", ")))});
    }
    const QList<PlayedGame> &games = night.playedGames();
    if (games.isEmpty())
        out.append({Style::Text, tr("No game has been played yet.")});
    for (int i = 0; i < games.size(); ++i) {
        const PlayedGame &game = games[i];
        out.append({Style::Heading, gameHeading(game, i + 1)});
        QString facts = tr("Pattern: %1").arg(game.pattern.name());
        if (!game.prize.isEmpty())
            facts += tr("    Prize: %1").arg(game.prize);
        facts += tr("    Started %1").arg(clock(game.started));
        out.append({Style::Text, facts, true});
        addCalls(out, game);
        for (const Withdrawal &withdrawal : game.withdrawals)
            out.append({Style::Text,
                        tr("Withdrawn at %1: %2, which was call %3")
                            .arg(clock(withdrawal.time), board::callName(withdrawal.number))
                            .arg(withdrawal.afterCalls),
                        true});
        addClaims(out, night, i);
    }
    return out;
}

QList<QList<Line>> pages(const QList<Line> &lines)
{
    // Starts with one empty page, so an empty list still gives one page.
    QList<QList<Line>> result(1);
    float y = page::kTop;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        float needed = stepOf(line.style);
        if (line.style == Style::Heading) {
            // A heading goes with the line after it.
            needed += page::kGameGap + (i + 1 < lines.size() ? stepOf(lines[i + 1].style) : 0);
        }
        // A page with no lines is never closed, so a line too tall for the page is placed anyway
        // instead of leaving a blank page.
        if (y + needed > page::kBottom && !result.back().isEmpty()) {
            result.append(QList<Line>());
            y = page::kTop;
        }
        // No gap above a heading at the top of a page, the same test print() makes with y > kTop.
        if (line.style == Style::Heading && !result.back().isEmpty())
            y += page::kGameGap;
        y += stepOf(line.style);
        result.back().append(line);
    }
    return result;
}

bool print(Printer &printer, const QList<Line> &lines)
{
    const QList<QList<Line>> all = pages(lines);
    for (qsizetype p = 0; p < all.size(); ++p) {
        // The printer starts on the first page, so newPage is asked for only before each later
        // one.
        if (p > 0 && !printer.newPage())
            return false;
        float y = page::kTop;
        for (const Line &line : all[p]) {
            if (line.style == Style::Heading && y > page::kTop)
                y += page::kGameGap;
            // The first failing call stops printing and returns false, without endDocument.
            if (!printer.setFontSize(pointsOf(line.style))
                || !printer.setCurrentX(page::kLeft + (line.indented ? page::kIndent : 0)) || !printer.setCurrentY(y)
                || !printer.printLine(line.text))
                return false;
            y += stepOf(line.style);
        }
    }
    return printer.endDocument();
}

} // namespace night::report
