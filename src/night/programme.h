#pragma once

#include "patterns/pattern.h"

#include <QList>
#include <QString>

// The night's programme: the games in the order they are played, and the numbered cards printed
// on an earlier day that tonight's players may bring.
namespace night {

constexpr int kMaxGames = 99;
constexpr int kMaxNameChars = 60;
constexpr int kMaxPrizeChars = 80;
constexpr int kMaxNoteChars = 120;
constexpr int kMaxCardSets = 20;

struct ProgrammeGame {
    QString name;
    patterns::Pattern pattern;
    QString prize;
    QString note; // "on your second card"; may be empty

    bool operator==(const ProgrammeGame &) const = default;
};

// Cards of one set printed before: places 000 up to `cards` - 1.
struct CardSet {
    int set = 0;
    int cards = 0;

    bool operator==(const CardSet &) const = default;
};

struct Programme {
    QList<ProgrammeGame> games;
    QList<CardSet> earlierSets;

    bool isEmpty() const { return games.isEmpty(); }
    bool operator==(const Programme &) const = default;
};

// The name a game gets when the caller adds one: "Game 3".
QString defaultGameName(int number);

} // namespace night
