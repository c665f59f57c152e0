/*
 * Shows the session's automatic calling as menu items. Each item only sends a command to
 * GameSession. show() rewrites the ticks, the enabled state and the texts from the session's state
 * once at construction and again on every stateChanged. No calling state is kept here.
 */
#include "game/auto_call_items.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>

namespace {

constexpr int kIntervals[] = {5, 10, 15, 20, 30, 45, 60};

} // namespace

AutoCallItems::AutoCallItems(QMenu *menu, GameSession &session) : QObject(menu), session_(session)
{
    call_ = menu->addAction(tr("Call Aut&omatically"));
    call_->setCheckable(true);
    intervals_ = menu->addMenu(tr("&Interval"));
    auto *group = new QActionGroup(intervals_);
    for (const int seconds : kIntervals) {
        QAction *item = intervals_->addAction(tr("%1 seconds").arg(seconds));
        item->setCheckable(true);
        item->setData(seconds);
        group->addAction(item);
        // The tick is not the record; show() ticks whatever interval the session reports.
        connect(item, &QAction::triggered, this, [this, seconds] { session_.setInterval(seconds); });
    }
    pause_ = menu->addAction(tr("&Pause"), this, &AutoCallItems::togglePause);
    pause_->setShortcut(QKeySequence(Qt::Key_P));
    connect(call_, &QAction::toggled, &session_, &GameSession::setAutoCalling);
    connect(&session_, &GameSession::stateChanged, this, [this] { show(session_.state()); });
    show(session_.state());
}

bool AutoCallItems::isRunning() const { return session_.state().autoCalling.running; }

int AutoCallItems::secondsLeft() const { return session_.state().autoCalling.secondsLeft; }

bool AutoCallItems::standsStill() const { return session_.state().autoCalling.standsStill(); }

void AutoCallItems::togglePause()
{
    // Pause flips the state's own paused flag and does nothing when calling is not running.
    const GameState::AutoCalling calling = session_.state().autoCalling;
    if (calling.running)
        session_.setPaused(!calling.paused);
}

void AutoCallItems::show(const GameState &state)
{
    const GameState::AutoCalling &calling = state.autoCalling;
    {
        // Blocked so that setting the tick from the state does not send toggled back into
        // setAutoCalling.
        const QSignalBlocker quiet(call_);
        call_->setChecked(calling.running);
    }
    // Ticks the item whose seconds match the state's interval; the action group unticks the
    // others. An interval not in the list leaves the ticks as they were.
    for (QAction *item : intervals_->actions()) {
        if (item->data().toInt() == calling.interval)
            item->setChecked(true);
    }
    pause_->setEnabled(calling.running);
    // The seconds show in the menu item's text, so no control of the window moves.
    if (calling.running && calling.paused)
        pause_->setText(tr("Resu&me"));
    else if (calling.counting())
        pause_->setText(tr("&Pause (next call in %1 s)").arg(calling.secondsLeft));
    else
        pause_->setText(tr("&Pause"));
}
