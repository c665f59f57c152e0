#pragma once

#include "patterns/pattern.h"

#include <QObject>

class GameSession;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;

// The "Pattern" submenu: the pattern a card must cover to win, Any Line until the caller picks
// another, ticked from the session's state. A custom pattern is kept for the run, and offered
// again when Custom… is chosen.
class PatternChoice final : public QObject {
    Q_OBJECT
public:
    PatternChoice(QMenu *menu, QWidget *dialogParent, GameSession &session);

    // The pattern in play, as the session has it.
    patterns::Pattern pattern() const;
    QAction *item(patterns::PatternKind kind) const;

private:
    void chooseCustom();
    void show();

    QWidget *dialogParent_;
    GameSession &session_;
    QActionGroup *group_;
    patterns::CellMask customCells_ = 0;
};
