#include "game/pattern_choice.h"

#include "checking/custom_pattern_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

PatternChoice::PatternChoice(QMenu *menu, QWidget *dialogParent)
    : QObject(menu), dialogParent_(dialogParent), group_(new QActionGroup(menu))
{
    for (const patterns::PatternKind kind : patterns::kKinds) {
        QAction *action = menu->addAction(patterns::Pattern::menuText(kind));
        action->setCheckable(true);
        action->setChecked(kind == patterns::kDefaultKind);
        action->setData(static_cast<int>(kind));
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { choose(kind); });
    }
}

QAction *PatternChoice::item(patterns::PatternKind kind) const
{
    for (QAction *action : group_->actions()) {
        if (action->data().toInt() == static_cast<int>(kind))
            return action;
    }
    return nullptr;
}

void PatternChoice::choose(patterns::PatternKind kind)
{
    if (kind == patterns::PatternKind::Custom) {
        chooseCustom();
        return;
    }
    pattern_ = patterns::Pattern::standard(kind);
    emit changed();
}

void PatternChoice::chooseCustom()
{
    CustomPatternDialog dialog(customCells_, dialogParent_);
    if (dialog.exec() != QDialog::Accepted || dialog.cells() == 0) {
        // Cancelled: the pattern in play stays, and so does its tick.
        item(pattern_.kind())->setChecked(true);
        return;
    }
    customCells_ = dialog.cells();
    pattern_ = dialog.pattern();
    emit changed();
}
