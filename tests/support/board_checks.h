#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTest>

class frmBingo;

// Checks shared by the tests that drive the caller's window.
namespace board_checks {

// Everything a game in progress consists of.
struct Game {
    QStringList log;
    QString number;
    QString letter;
    qint64 letterPicture;
    qint64 numberPicture;
    QList<QRgb> colours;

    explicit Game(const frmBingo &window);
    bool operator==(const Game &) const = default;
};

// Popups that exist, shown or not: there may never be more than one.
int popupsAlive();

int playedCells(const frmBingo &window);

// Between operations: one log entry per yellow cell, each naming a yellow cell under the
// right letter, and the legend samples keep their colours. Returns an empty text when all holds.
QString invariantBroken(const frmBingo &window);

} // namespace board_checks

#define CHECK_BOARD_INVARIANT(window)                                                                                  \
    do {                                                                                                               \
        const QString broken = board_checks::invariantBroken(window);                                                  \
        QVERIFY2(broken.isEmpty(), qPrintable(broken));                                                                \
    } while (false)
