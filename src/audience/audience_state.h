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

// Is the number among the calls?
bool isCalled(const AudienceState &state, int n);

} // namespace audience
