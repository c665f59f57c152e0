#pragma once

#include "night/programme.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The programme as a text file a person can read and write by hand:
//
//   Bingo Caller programme
//   Cards: 9290, 40 cards
//
//   Game: Early Bird
//   Pattern: Any Line
//   Prize: £10
//   Note: on your second card
//
//   Game: Diamond
//   Pattern: Custom
//     . . X . .
//     . X . X .
//     X . . . X
//     . X . X .
//     . . X . .
//   Prize: £25
//
// UTF-8; blank lines and lines starting with # are ignored; "Game:" starts a game, whose other
// lines follow it in any order; a custom pattern's five rows follow its "Pattern: Custom" line.
namespace programme_file {

// A programme file is small; anything larger is refused before it is read.
constexpr qint64 kMaxBytes = 64 * 1024;

struct Result {
    std::optional<night::Programme> programme;
    QString error; // when there is no programme: what is wrong, for the caller to read
};

// The programme in `text`, or what is wrong with it. `fileName` only names it in messages.
Result parse(const QByteArray &text, const QString &fileName);

// Reads the file; refuses it by its size before reading it.
Result read(const QString &path);

QByteArray format(const night::Programme &programme);

// Writes the file through a temporary one beside it, renamed into place once complete; false
// with `error` set when it cannot be written, and then nothing is left behind.
bool write(const QString &path, const night::Programme &programme, QString *error);

} // namespace programme_file
