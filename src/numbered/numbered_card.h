#pragma once

#include "numbered/card_code.h"

#include <QString>

#include <array>
#include <optional>

namespace numbered {

constexpr int kSide = 5;
constexpr int kCentre = 2; // column N, row 3

// A card's numbers as [column][row], columns B..O, rows top to bottom; 0 at a FREE centre.
using Grid = std::array<std::array<qint16, kSide>, kSide>;

struct NumberedCard {
    QString code;
    bool freeCentre = true;
    Grid numbers{};

    bool operator==(const NumberedCard &) const = default;
};

// The card of place `place` of set `set`, the same in every run: the card picker's rule fed by
// SplitMix64 seeded with set * 1000 + place.
NumberedCard cardAt(int set, int place);

// The card a typed code stands for, or nothing when the code cannot be right.
std::optional<NumberedCard> cardFromCode(QStringView typed);

} // namespace numbered
