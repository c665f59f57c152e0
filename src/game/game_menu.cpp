/*
 * Builds the Game menu and the helpers behind it, all fed from one GameSession. buildItems runs
 * first, because the pattern choice and the audience items receive the submenu and items it
 * creates. Later helpers append their own items after separators, so the order of construction is
 * the order of the menu. The network room display is built on first use. Withdrawing a call and
 * checking a card hold automatic calling while their dialogs are open.
 */
#include "game/game_menu.h"

#include "caller/board.h"
#include "checking/check_card_dialog.h"
#include "game/audience_items.h"
#include "game/auto_call_items.h"
#include "game/game_session.h"
#include "game/night_items.h"
#include "game/pattern_choice.h"
#include "game/speech_items.h"
#include "room/room_display.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>


GameMenu::GameMenu(QMainWindow &window, GameSession &session)
    : QObject(&window), window_(window), session_(session), menu_(window.menuBar()->addMenu(tr("&Game")))
{
    menu_->setObjectName(QStringLiteral("mnuGame"));
    buildItems();
    pattern_ = new PatternChoice(patternMenu_, &window_, session_);
    audience_ = new AudienceItems(window_, audienceItem_, screensMenu_, session_);
    menu_->addSeparator();
    speech_ = new SpeechItems(menu_, &window_, session_);
    menu_->addSeparator();
    autoCall_ = new AutoCallItems(menu_, session_);
    menu_->addSeparator();
    night_ = new NightItems(window_, menu_, session_);
    // A night's request to show opens the audience display through setOpen, which keeps the toggle
    // and Esc in step.
    connect(night_, &NightItems::showRequested, audience_, [this] { audience_->setOpen(true); });
    connect(&session_, &GameSession::stateChanged, this, &GameMenu::show);
    connect(roomItem_, &QAction::toggled, this, &GameMenu::switchRoomDisplay);
    // Sets the Withdraw item for the state at construction.
    show();
}

GameMenu::~GameMenu() = default;

void GameMenu::buildItems()
{
    audienceItem_ = menu_->addAction(tr("&Audience Display"));
    audienceItem_->setCheckable(true);
    audienceItem_->setShortcut(QKeySequence(Qt::Key_F11));
    screensMenu_ = menu_->addMenu(tr("Audience Scree&n"));
    roomItem_ = menu_->addAction(tr("Room &Display on the Network\u2026"));
    roomItem_->setCheckable(true);
    menu_->addSeparator();
    withdrawItem_ = menu_->addAction(tr("&Withdraw Last Call"), this, &GameMenu::withdrawLastCall);
    withdrawItem_->setShortcut(QKeySequence::Undo);
    menu_->addSeparator();
    patternMenu_ = menu_->addMenu(tr("Pa&ttern"));
    checkItem_ = menu_->addAction(tr("&Check a Card\u2026"), this, &GameMenu::checkACard);
    checkItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
}

// Withdraw is enabled only when at least one number has been called.
void GameMenu::show() { withdrawItem_->setEnabled(!session_.state().calls.isEmpty()); }

void GameMenu::switchRoomDisplay(bool on)
{
    // Built on the first toggle, and the callback reads the session afresh on every request.
    if (!room_) {
        // The page shows what the audience display shows, less the corner that points at the page.
        room_ = new RoomDisplay(window_, [this] {
            const GameState game = session_.state();
            // Starts from the audience view of the same state copy, so the page and the display
            // agree.
            room::RoomState state{AudienceItems::roomView(game), {}, {}};
            state.board.roomAddress.clear();
            NightItems::addToRoomPage(state, game);
            return state;
        });
        connect(&session_, &GameSession::stateChanged, room_, &RoomDisplay::refresh);
        // On failure the item is unticked, and its toggled signal then calls
        // switchRoomDisplay(false).
        connect(room_, &RoomDisplay::failed, roomItem_, [this] { roomItem_->setChecked(false); });
        // The new corner address goes into the session, so later views built from its state carry
        // it.
        connect(room_, &RoomDisplay::cornerChanged, this, [this] { session_.setRoomAddress(room_->cornerAddress()); });
    }
    room_->setOn(on);
}

void GameMenu::withdrawLastCall()
{
    // A last call of zero means nothing has been called, so there is nothing to withdraw.
    const qint16 n = session_.state().lastCall();
    if (n == 0)
        return;
    const QString entry = board::callName(n);
    QMessageBox question(QMessageBox::Question, tr("Withdraw Last Call"), tr("Withdraw %1?").arg(entry),
                         QMessageBox::Yes | QMessageBox::No, &window_);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    bool yes = false;
    {
        // The inner scope keeps the hold to the time the question is open.
        const GameSession::Holding hold(session_, GameSession::Hold::WithdrawalQuestion);
        yes = question.exec() == QMessageBox::Yes;
    }
    // Withdraws only if the last call is still the one asked about; if another call came in while
    // the question was open, nothing is withdrawn.
    if (yes && session_.state().lastCall() == n)
        session_.withdrawLastCall();
}

void GameMenu::checkACard()
{
    const GameState state = session_.state();
    // The dialog checks against the calls and the pattern as they were when it opened.
    CheckCardDialog dialog(state.calls, state.pattern, &window_);
    night_->attach(dialog);
    // The hold is taken after attaching and lasts until the dialog closes and this method returns.
    const GameSession::Holding hold(session_, GameSession::Hold::CardCheck);
    dialog.exec();
}
