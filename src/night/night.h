#pragma once

#include "night/programme.h"
#include "night/tonights_cards.h"
#include "numbered/numbered_card.h"
#include "patterns/verdict.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a night of games keeps: the programme and the game in it, every game played with its
// calls and withdrawals, and every card checked. Plain data and rules, fed by whoever watches
// the board; nothing in it is on screen.
namespace night {

struct Withdrawal {
    qint16 number = 0;
    int afterCalls = 0; // how many calls stood before it was taken back, itself included
    QDateTime time;

    bool operator==(const Withdrawal &) const = default;
};

// One game as it was played: from its first call to the board's clearing.
struct PlayedGame {
    int programmeIndex = -1; // the programme's game, -1 without a programme
    int programmeSize = 0;
    QString name;
    patterns::Pattern pattern;
    QString prize;
    QDateTime started;
    QList<qint16> calls;
    QList<Withdrawal> withdrawals;

    bool operator==(const PlayedGame &) const = default;
};

struct Claim {
    QDateTime time;
    int played = 0; // index into playedGames()
    numbered::NumberedCard card;
    patterns::Pattern pattern;
    patterns::Verdict verdict;
    patterns::CellMask covered = 0;
    QList<qint16> calls; // those it was judged against, in call order
    int callCount = 0;
    qint16 lastCall = 0; // 0 before the first call
    QString notTonight;  // empty for one of tonight's cards

    bool operator==(const Claim &) const = default;
};

class Night {
public:
    // Loads or edits the programme. The game in play stays, by its place, while the programme still has it.
    void setProgramme(Programme programme);
    const Programme &programme() const { return programme_; }
    // The programme's game in play, by index; none before the first "Next Game".
    std::optional<int> currentGame() const { return current_; }
    // The game "Next Game" would start; none when the programme is finished or there is none.
    std::optional<int> nextGame() const;
    // Moves on to the next game; false (and nothing changes) when there is none. The board is
    // cleared by the caller's own path, which ends the game being played.
    bool startNextGame();

    // Follows the board: a call made, the last call taken back, the board cleared (which ends
    // the game being played).
    void called(qint16 n, const QDateTime &now);
    void withdrawn(qint16 n, const QDateTime &now);
    void cleared();
    // The pattern in play, for the game being played and the claims.
    void setPattern(const patterns::Pattern &pattern);
    const patterns::Pattern &pattern() const { return pattern_; }

    void cardsPrinted(int set, int places);
    const TonightsCards &tonightsCards() const { return cards_; }

    // Judges the card against the calls of the game being played and keeps the claim. A check of
    // the same card with no call since adds nothing. Returns the claim's index.
    int claim(const numbered::NumberedCard &card, const QDateTime &now);
    const QList<Claim> &claims() const { return claims_; }
    // The good claims of a played game, by index, one a card.
    QList<int> winners(int played) const;

    // Shows a claim to the room until it is closed.
    void showClaim(int index);
    void closeShownClaim() { shown_.reset(); }
    std::optional<int> shownClaim() const { return shown_; }

    const QList<PlayedGame> &playedGames() const { return played_; }
    // The game being played: from its first call (or claim) until the board is cleared.
    std::optional<int> gameInPlay() const { return open_; }

private:
    int openGame(const QDateTime &now);

    Programme programme_;
    std::optional<int> current_;
    patterns::Pattern pattern_;
    TonightsCards printed_;
    TonightsCards cards_;
    QList<PlayedGame> played_;
    std::optional<int> open_;
    QList<Claim> claims_;
    std::optional<int> shown_;
};

// "Game 4 of 8" for the programme's game at `index`.
QString gameTitle(int index, int games);

} // namespace night
