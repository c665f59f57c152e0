#pragma once

#include "audience/audience_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace room {

// The version of the JSON document; a reader that knows it reads any later document of the same
// version, since fields are only ever added.
constexpr int kDocumentVersion = 1;

// Where the night stands, when the caller runs a programme of games.
struct GameStrip {
    int number = 0; // this game, from 1
    int of = 0;     // games tonight
    QString name;
    QString pattern;
    QString prize;

    bool operator==(const GameStrip &) const = default;
};

// The card a player has claimed with, while it is being checked.
struct Claim {
    QString code;                  // printed above the card
    QList<qint16> cells;           // 25, row by row, 0 for FREE
    QList<bool> marked;            // 25, the cells the calls cover
    bool bingo = false;
    QString verdict;               // as the check dialog words it

    bool operator==(const Claim &) const = default;
};

// Everything the page shows: what the audience display shows, and the night's strip and claim when
// there are any.
struct RoomState {
    audience::AudienceState board;
    std::optional<GameStrip> game;
    std::optional<Claim> claim;

    bool operator==(const RoomState &) const = default;
};

// The whole state as one compact JSON document (the README shows one).
QByteArray toJson(const RoomState &state);

} // namespace room
