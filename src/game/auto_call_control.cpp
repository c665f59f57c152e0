/*
 * Connects the automatic caller to the Game menu. The check item starts or stops it, the interval
 * submenu sets its period, and Pause toggles it while it runs. The AutoCaller is made in built()
 * the first time calling is switched on. Until then, holds, the speaker and the ticked interval
 * are only recorded here, and built() hands them over so a caller made late starts in the same
 * state. Each due call presses Get Number through the given function. Every caller signal rewrites
 * the Pause text and raises changed.
 */
#include "game/auto_call_control.h"

#include "caller/board.h"
#include "caller/board_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// The interval choices, in seconds.
constexpr int kIntervals[] = {5, 10, 15, 20, 30, 45, 60};

} // namespace

AutoCallControl::AutoCallControl(QMenu *menu, BoardControls &board, std::function<void()> pressGetNumber)
    : QObject(menu), board_(board), pressGetNumber_(std::move(pressGetNumber))
{
    call_ = menu->addAction(QStringLiteral("Call Aut&omatically"));
    call_->setCheckable(true);
    intervals_ = menu->addMenu(QStringLiteral("&Interval"));
    auto *group = new QActionGroup(intervals_);
    for (const int seconds : kIntervals) {
        QAction *item = intervals_->addAction(QStringLiteral("%1 seconds").arg(seconds));
        item->setCheckable(true);
        item->setData(seconds);
        // The default is ticked before any caller exists, and built() reads the tick back.
        item->setChecked(seconds == autocall::AutoCaller::kDefaultInterval);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, seconds] {
            // Before the caller exists, the tick alone records the choice.
            if (caller_)
                caller_->setInterval(seconds);
        });
    }
    pause_ = menu->addAction(QStringLiteral("&Pause"), this, &AutoCallControl::togglePause);
    pause_->setShortcut(QKeySequence(Qt::Key_P));
    pause_->setEnabled(false);
    connect(call_, &QAction::toggled, this, &AutoCallControl::setOn);
    // A call made by hand or by a press starts the count again, so the pace stays even.
    connect(&board_, &BoardControls::called, this, [this] {
        if (caller_)
            caller_->callMade();
    });
}

AutoCallControl::~AutoCallControl() = default;

autocall::AutoCaller &AutoCallControl::built()
{
    if (!caller_) {
        caller_ = std::make_unique<autocall::AutoCaller>(clock_);
        for (QAction *item : intervals_->actions()) {
            if (item->isChecked())
                caller_->setInterval(item->data().toInt());
        }
        // Each of these reasons recorded in holds_ is passed to the new caller.
        for (const Hold reason : {Hold::CardCheck, Hold::Print, Hold::WithdrawalQuestion}) {
            if (holds_.testFlag(reason))
                caller_->hold(reason);
        }
        caller_->setSpeaker(speaker_);
        connect(caller_.get(), &autocall::AutoCaller::callDue, this, &AutoCallControl::callDue);
        connect(caller_.get(), &autocall::AutoCaller::secondsLeftChanged, this, &AutoCallControl::showState);
        connect(caller_.get(), &autocall::AutoCaller::stateChanged, this, &AutoCallControl::showState);
    }
    return *caller_;
}

void AutoCallControl::setOn(bool on)
{
    // Switching on builds the caller if needed. Switching off before it exists only refreshes the
    // menu.
    if (on)
        built().start();
    else if (caller_)
        caller_->stop();
    showState();
}

void AutoCallControl::togglePause()
{
    // Pause does nothing unless calling runs.
    if (!isRunning())
        return;
    if (caller_->isPaused())
        caller_->resume();
    else
        caller_->pause();
}

void AutoCallControl::callDue()
{
    // With every number out, the press shows "No Numbers Left" as the caller's own would; then
    // calling stops.
    const bool full = board_.callCount() == board::kNumbers;
    pressGetNumber_();
    if (full)
        call_->setChecked(false);
}

void AutoCallControl::hold(Hold reason)
{
    // holds_ records which reasons are held, so built() can pass them on to a caller made later.
    holds_ |= reason;
    if (caller_)
        caller_->hold(reason);
}

void AutoCallControl::release(Hold reason)
{
    // Holds(reason) turns the single reason into a flag set, so it can be inverted and cleared.
    holds_ &= ~autocall::AutoCaller::Holds(reason);
    if (caller_)
        caller_->release(reason);
}

void AutoCallControl::setSpeaker(speech::Speaker *speaker)
{
    speaker_ = speaker;
    if (caller_)
        caller_->setSpeaker(speaker);
}

bool AutoCallControl::isRunning() const { return caller_ && caller_->isRunning(); }

// Zero whenever calling is not running, whatever the caller last counted.
int AutoCallControl::secondsLeft() const { return isRunning() ? caller_->secondsLeft() : 0; }

// True only while running, and then when paused or held for any reason.
bool AutoCallControl::standsStill() const { return isRunning() && (caller_->isPaused() || caller_->holds()); }

void AutoCallControl::showState()
{
    // Pause can be used only while calling runs.
    pause_->setEnabled(isRunning());
    // The seconds show in the menu item's text, so no control of the window moves.
    if (!isRunning())
        pause_->setText(QStringLiteral("&Pause"));
    else if (caller_->isPaused())
        pause_->setText(QStringLiteral("Resu&me"));
    else if (caller_->isCounting())
        pause_->setText(QStringLiteral("&Pause (next call in %1 s)").arg(caller_->secondsLeft()));
    else
        pause_->setText(QStringLiteral("&Pause"));
    // Raised after every update of the menu, so watchers read the new state.
    emit changed();
}
