/*
 * Fills a menu with one checkable item per pattern kind in an exclusive group and keeps the tick
 * on the pattern the session has in play. A standard kind goes straight to the session; Custom
 * opens the cell editor first. show() runs on every stateChanged(), so the tick follows the
 * session however the pattern changed.
 */
#include "game/pattern_choice.h"

#include "checking/custom_pattern_dialog.h"
#include "game/game_session.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

PatternChoice::PatternChoice(QMenu *menu, QWidget *dialogParent, GameSession &session)
    : QObject(menu), dialogParent_(dialogParent), session_(session), group_(new QActionGroup(menu))
{
    for (const patterns::PatternKind kind : patterns::kKinds) {
        QAction *action = menu->addAction(patterns::Pattern::menuText(kind));
        action->setCheckable(true);
        // The kind is stored as an int so item() can find the action again.
        action->setData(static_cast<int>(kind));
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] {
            if (kind == patterns::PatternKind::Custom)
                chooseCustom();
            else
                session_.choosePattern(patterns::Pattern::standard(kind));
        });
    }
    connect(&session_, &GameSession::stateChanged, this, &PatternChoice::show);
    show();
}

patterns::Pattern PatternChoice::pattern() const { return session_.state().pattern; }

QAction *PatternChoice::item(patterns::PatternKind kind) const
{
    for (QAction *action : group_->actions()) {
        if (action->data().toInt() == static_cast<int>(kind))
            return action;
    }
    return nullptr;
}

void PatternChoice::chooseCustom()
{
    CustomPatternDialog dialog(customCells_, dialogParent_);
    // Accepted with no cells counts as cancelled; the last accepted cells open the editor next
    // time.
    if (dialog.exec() == QDialog::Accepted && dialog.cells() != 0) {
        customCells_ = dialog.cells();
        session_.choosePattern(dialog.pattern());
    }
    // Cancelled, the pattern in play stays, and so does its tick.
    show();
}

// Checking one action in the exclusive group unchecks the others.
void PatternChoice::show() { item(pattern().kind())->setChecked(true); }
