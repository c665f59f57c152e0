#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AudienceDisplay;
class frmBingo;

// What the audience display of the caller's window shows, read from its scene as it is drawn.
namespace audience_checks {

// Null until the caller first opens it.
AudienceDisplay *display(const frmBingo &window);
bool isOpen(const frmBingo &window);

struct Shown {
    QList<int> lit;       // cells drawn as called, 1..75 in board order
    QString last;         // "B 12", empty before the first call
    QString count;        // "Ball 3 of 75"
    QStringList previous; // most recent first
    QString patternName;
    QString countdown;   // "Next call in 7 s"
    bool paused = false; // "PAUSED" on show
};
Shown shown(const AudienceDisplay &display);

// Empty when the display is closed, or open and showing the game on the board: its lit cells
// the yellow cells, its last call the log's last entry, its count the log's size, its menu item
// ticked. Otherwise what differs.
QString differsFromBoard(const frmBingo &window);

} // namespace audience_checks
