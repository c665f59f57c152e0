/*
 * Manages the audience display window. It is built on first open and filled from the state
 * callback each time it is opened or refreshed. It closes through the toggle item, Esc, or its own
 * close. The toggle's tick, the Esc shortcut and the screen menu's ticks follow whether the
 * display is visible; displayClosed handles a close that did not pass through setOpen.
 */
#include "game/audience_control.h"

#include "audience/audience_display.h"
#include "audience/audience_placement.h"
#include "audience/audience_state.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

AudienceControl::AudienceControl(QMainWindow &window, QAction *toggle, QMenu *screens, StateSource state)
    : QObject(&window), window_(window), toggle_(toggle), screens_(screens), state_(std::move(state)),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    connect(toggle_, &QAction::toggled, this, &AudienceControl::setOpen);
    connect(screens_, &QMenu::aboutToShow, this, &AudienceControl::listScreens);
    // The display never takes the keyboard, so Esc pressed "on" it reaches the main window.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { setOpen(false); });
}

AudienceControl::~AudienceControl() = default;

bool AudienceControl::isOpen() const { return display_ && display_->isVisible(); }

AudienceDisplay &AudienceControl::built()
{
    if (!display_) {
        display_ = std::make_unique<AudienceDisplay>();
        connect(display_.get(), &AudienceDisplay::closed, this, &AudienceControl::displayClosed);
    }
    return *display_;
}

void AudienceControl::setOpen(bool open)
{
    // The early return stops the toggled signal, which setChecked below raises, from coming back
    // in with the same value.
    if (open == isOpen())
        return;
    if (open) {
        AudienceDisplay &display = built();
        // The state is set before the window opens, so it never shows stale content.
        display.setState(state_());
        display.openBeside(&window_);
    } else {
        // Reached only when the display is visible, so display_ is not null here.
        display_->close();
    }
    escape_->setEnabled(open);
    toggle_->setChecked(open);
}

void AudienceControl::displayClosed()
{
    escape_->setEnabled(false);
    toggle_->setChecked(false);
}

void AudienceControl::refresh()
{
    // A closed or unbuilt display is skipped; it gets fresh state the next time it opens.
    if (isOpen())
        display_->setState(state_());
}

void AudienceControl::listScreens()
{
    screens_->clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    auto *group = new QActionGroup(screens_);
    for (int i = 0; i < screens.size(); ++i) {
        QScreen *screen = screens[i];
        QAction *item = screens_->addAction(audience::screenItemName(i, *screen, screen == window_.screen()));
        item->setCheckable(true);
        // Ticks the screen the display is on now, and no screen while it is closed.
        item->setChecked(isOpen() && display_->screen() == screen);
        group->addAction(item);
        // Choosing a screen opens the display there, or moves it if it is already open. This skips
        // setOpen's no-change return, so the shortcut and the toggle are updated here directly.
        connect(item, &QAction::triggered, this, [this, screen] {
            AudienceDisplay &display = built();
            display.setState(state_());
            display.openOn(screen, &window_);
            escape_->setEnabled(true);
            toggle_->setChecked(true);
        });
    }
}
