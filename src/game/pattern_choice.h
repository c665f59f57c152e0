#pragma once

#include "patterns/pattern.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

// The "Pattern" submenu: the pattern a card must cover to win, Any Line until the caller picks
// another. A custom pattern is kept for the run, and offered again when Custom… is chosen.
class PatternChoice final : public QObject {
    Q_OBJECT
public:
    PatternChoice(QMenu *menu, QWidget *dialogParent);

    const patterns::Pattern &pattern() const { return pattern_; }
    QAction *item(patterns::PatternKind kind) const;

signals:
    void changed();

private:
    void choose(patterns::PatternKind kind);
    void chooseCustom();

    QWidget *dialogParent_;
    QActionGroup *group_;
    patterns::Pattern pattern_;
    patterns::CellMask customCells_ = 0;
};
