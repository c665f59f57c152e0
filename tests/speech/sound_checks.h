#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <cstdlib>
#include <vector>

// Stretches of sound in 16-bit mono samples, in milliseconds from the start: 10 ms windows
// whose loudest sample stands above the quiet that speech leaves between words.
inline QList<QPair<int, int>> soundingStretches(const std::vector<qint16> &samples, int sampleRate)
{
    constexpr int kWindowMs = 10;
    constexpr int kSoundLevel = 500;
    const size_t window = size_t(sampleRate) * kWindowMs / 1000;
    QList<QPair<int, int>> stretches;
    int start = -1;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        int loudest = 0;
        for (size_t i = at; i < at + window; ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        const int ms = int(at * 1000 / size_t(sampleRate));
        if (loudest > kSoundLevel && start < 0)
            start = ms;
        if (loudest <= kSoundLevel && start >= 0) {
            stretches.append({start, ms});
            start = -1;
        }
    }
    if (start >= 0)
        stretches.append({start, int(samples.size() * 1000 / size_t(sampleRate))});
    return stretches;
}

// The longest silence between two stretches, in milliseconds.
inline int longestPause(const QList<QPair<int, int>> &stretches)
{
    int longest = 0;
    for (qsizetype i = 1; i < stretches.size(); ++i)
        longest = std::max(longest, stretches[i].first - stretches[i - 1].second);
    return longest;
}
