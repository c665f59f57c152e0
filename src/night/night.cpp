/*
 * Keeps the record of one night: where the programme stands (current_), the game being played
 * (open_, an index into played_), the pattern, the card sets known tonight, and the claims. A
 * played game opens on the first call or claim through openGame and ends on cleared or
 * startNextGame; in between, called, withdrawn, setPattern and claim all work on that one entry.
 * cards_ is rebuilt from printed_ plus the programme's earlier sets whenever the programme is set,
 * while cardsPrinted adds to both.
 */
#include "night/night.h"

#include "numbered/card_code.h"

#include <QCoreApplication>

namespace night {

QString gameTitle(int index, int games)
{
    // The index is zero-based: index 3 with 8 games gives "Game 4 of 8".
    return QCoreApplication::translate("night", "Game %1 of %2").arg(index + 1).arg(games);
}

void Night::setProgramme(Programme programme)
{
    programme_ = std::move(programme);
    // A shortened programme pulls the current game back to its last: current 5 with 3 games left
    // becomes 2, and an empty programme clears it.
    if (current_ && *current_ >= programme_.games.size())
        current_ = programme_.games.isEmpty() ? std::nullopt : std::optional<int>(programme_.games.size() - 1);
    // The sets the programme names join those printed tonight; a set dropped from it goes.
    cards_ = printed_;
    for (const CardSet &set : programme_.earlierSets)
        cards_.add(set.set, set.cards);
}

std::optional<int> Night::nextGame() const
{
    // Before the first game the next is 0; after game 2 it is 3, and none once that reaches the
    // number of games.
    const int next = current_ ? *current_ + 1 : 0;
    if (next >= programme_.games.size())
        return std::nullopt;
    return next;
}

bool Night::startNextGame()
{
    const std::optional<int> next = nextGame();
    if (!next)
        return false;
    current_ = next;
    // Ends any open game, so the next call opens a new entry with this game's name and pattern.
    open_.reset();
    pattern_ = programme_.games[*next].pattern;
    shown_.reset();
    return true;
}

int Night::openGame(const QDateTime &now)
{
    // Reused while open, so every call of one game lands in the same entry.
    if (open_)
        return *open_;
    PlayedGame game;
    if (current_) {
        const ProgrammeGame &planned = programme_.games[*current_];
        game.programmeIndex = *current_;
        game.programmeSize = static_cast<int>(programme_.games.size());
        game.name = planned.name;
        game.prize = planned.prize;
    } else {
        // Without a programme game the name comes from its place in the night: the third game
        // played becomes "Game 3".
        game.name = defaultGameName(static_cast<int>(played_.size()) + 1);
    }
    game.pattern = pattern_;
    game.started = now;
    played_.append(game);
    open_ = static_cast<int>(played_.size()) - 1;
    return *open_;
}

void Night::called(qint16 n, const QDateTime &now) { played_[openGame(now)].calls.append(n); }

void Night::withdrawn(qint16 n, const QDateTime &now)
{
    if (!open_)
        return;
    PlayedGame &game = played_[*open_];
    // Only the latest call can be taken back: with calls 12 then 40, withdrawing 12 is ignored.
    if (game.calls.isEmpty() || game.calls.back() != n)
        return;
    // afterCalls counts the withdrawn call itself: with calls 12, 40, 7, withdrawing 7 records 3.
    game.withdrawals.append({n, static_cast<int>(game.calls.size()), now});
    game.calls.removeLast();
}

void Night::cleared()
{
    // The game is over; what the room was shown of it goes too.
    open_.reset();
    shown_.reset();
}

void Night::setPattern(const patterns::Pattern &pattern)
{
    pattern_ = pattern;
    // The open game takes the new pattern, so its record holds the last one set.
    if (open_)
        played_[*open_].pattern = pattern;
}

void Night::cardsPrinted(int set, int places)
{
    // printed_ holds tonight's printing apart so setProgramme can rebuild cards_ without losing
    // it.
    printed_.add(set, places);
    cards_.add(set, places);
}

int Night::claim(const numbered::NumberedCard &card, const QDateTime &now)
{
    // A claim before any call still opens a game, judged against no calls.
    const int played = openGame(now);
    const QList<qint16> &calls = played_[played].calls;
    if (!claims_.isEmpty()) {
        const Claim &last = claims_.back();
        // Only the last claim is compared: the same card in the same game, with the same call
        // count and pattern, returns that claim's index instead of adding another.
        if (last.played == played && last.card == card && last.callCount == calls.size() && last.pattern == pattern_)
            return static_cast<int>(claims_.size()) - 1;
    }
    Claim claim;
    claim.time = now;
    claim.played = played;
    claim.card = card;
    claim.pattern = pattern_;
    claim.verdict = patterns::judge(card.numbers, pattern_, calls);
    claim.covered = patterns::covered(card.numbers, calls);
    claim.calls = calls;
    claim.callCount = static_cast<int>(calls.size());
    claim.lastCall = calls.isEmpty() ? 0 : calls.back();
    const card_code::Reading reading = card_code::read(card.code);
    // notTonight is filled only for a card code that reads as valid; any other code leaves it
    // empty.
    if (reading.status == card_code::Status::Valid)
        claim.notTonight = cards_.notTonight(reading.set, reading.place);
    claims_.append(claim);
    return static_cast<int>(claims_.size()) - 1;
}

QList<int> Night::winners(int played) const
{
    QList<int> found;
    QStringList codes;
    for (int i = 0; i < claims_.size(); ++i) {
        const Claim &claim = claims_[i];
        // Keeps the first complete claim of each card code, in claim order; later ones for the
        // same code are skipped.
        if (claim.played == played && claim.verdict.complete && !codes.contains(claim.card.code)) {
            codes << claim.card.code;
            found << i;
        }
    }
    return found;
}

void Night::showClaim(int index)
{
    // An index out of range is ignored and the claim already shown stays.
    if (index >= 0 && index < claims_.size())
        shown_ = index;
}

} // namespace night
