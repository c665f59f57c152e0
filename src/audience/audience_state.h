#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace audience {

constexpr int kPatternSide = 5;
constexpr int kPatternCells = kPatternSide * kPatternSide;
constexpr int kPreviousShown = 5;

// The caption over the previous calls, and what stands for the countdown while calling is paused.
QString previousCaption();
QString pausedText();

// Written in the pattern's centre cell when the cards have a FREE centre.
QString freeText();

// A claimed card shown to the room: its numbers row by row (0 at a FREE centre), which are called, the
// pattern's cells it was judged on, and the verdict.
struct ShownCard {
    QString code;
    std::array<qint16, kPatternCells> numbers{};
    std::array<bool, kPatternCells> called{};
    std::array<bool, kPatternCells> outlined{};
    bool good = false;
    QString verdict;       // "BINGO", "Not a bingo"
    QString detail;        // what completed it, or what it still misses
    QString winners;       // "Shared winners: ..." when two or more cards won the game; may be empty
    QString notTonight;    // the card is not one of tonight's; may be empty

    bool operator==(const ShownCard &) const = default;
};

// Everything the room sees, as plain data; the display keeps no game of its own.
struct AudienceState {
    QList<qint16> calls;                            // in call order, each 1..75
    QString patternName;                            // shown with the pattern
    std::array<bool, kPatternCells> patternCells{}; // row by row, top-left first
    bool patternShown = false;
    QString patternWays;                  // in words, for a pattern of several ways; empty for one
    bool freeCentre = true;               // the cards in play have a FREE centre, shown in the pattern's centre
    std::optional<int> secondsToNextCall; // automatic calling's countdown
    bool paused = false;                  // automatic calling paused
    QString roomAddress;                  // the room display's address, shown with its QR code in a corner
    // The programme's game: "Game 4 of 8", its name and prize; all empty without a programme.
    QString gameTitle;
    QString gameName;
    QString prize;
    std::optional<ShownCard> shownCard; // in place of the board until the caller closes it

    bool operator==(const AudienceState &) const = default;
};

// "B 12": the letter of n's column, a space, n.
QString callText(int n);

// "Ball 28 of 75" for the count of calls; empty before the first call.
QString countText(qsizetype calls);

// Up to five calls before the last one, most recent first.
QList<qint16> previousCalls(const QList<qint16> &calls);

// "Next call in 7 s"; empty when no countdown runs or calling is paused.
QString countdownText(const AudienceState &state);
// "Next call in 7 s".
QString countdownText(int seconds);

// "Game 4 of 8 · Early Bird · Four Corners · £15": the game line over the board; empty without a programme.
QString gameLineText(const AudienceState &state);

// Is the number among the calls?
bool isCalled(const AudienceState &state, int n);

} // namespace audience
