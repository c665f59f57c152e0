#include "game/game_menu.h"

#include "audience/audience_state.h"
#include "caller/board.h"
#include "caller/board_controls.h"
#include "checking/check_card_dialog.h"
#include "game/audience_control.h"
#include "game/auto_call_control.h"
#include "game/pattern_choice.h"
#include "game/speech_control.h"
#include "room/room_display.h"
#include "speech/speaker.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

GameMenu::GameMenu(QMainWindow &window, BoardControls &board, std::function<void()> pressGetNumber)
    : QObject(&window), window_(window), board_(board), menu_(window.menuBar()->addMenu(QStringLiteral("&Game")))
{
    menu_->setObjectName(QStringLiteral("mnuGame"));
    buildItems();
    pattern_ = new PatternChoice(patternMenu_, &window_);
    audience_ = new AudienceControl(window_, audienceItem_, screensMenu_, [this] { return audienceState(); });
    menu_->addSeparator();
    speech_ = new SpeechControl(menu_, board_);
    menu_->addSeparator();
    autoCall_ = new AutoCallControl(menu_, board_, std::move(pressGetNumber));
    connect(&board_, &BoardControls::changed, this, &GameMenu::boardChanged);
    connect(pattern_, &PatternChoice::changed, this, &GameMenu::refreshViews);
    connect(autoCall_, &AutoCallControl::changed, this, &GameMenu::refreshViews);
    connect(roomItem_, &QAction::toggled, this, &GameMenu::switchRoomDisplay);
    connect(speech_, &SpeechControl::switched, autoCall_, &AutoCallControl::setSpeaker);
    boardChanged();
}

GameMenu::PrintHold::PrintHold(GameMenu &menu) : menu_(menu) { menu_.autoCall_->hold(AutoCallControl::Hold::Print); }

GameMenu::PrintHold::~PrintHold() { menu_.autoCall_->release(AutoCallControl::Hold::Print); }

GameMenu::~GameMenu() = default;

void GameMenu::buildItems()
{
    audienceItem_ = menu_->addAction(QStringLiteral("&Audience Display"));
    audienceItem_->setCheckable(true);
    audienceItem_->setShortcut(QKeySequence(Qt::Key_F11));
    screensMenu_ = menu_->addMenu(QStringLiteral("Audience Scree&n"));
    roomItem_ = menu_->addAction(tr("Room &Display on the Network\u2026"));
    roomItem_->setCheckable(true);
    menu_->addSeparator();
    withdrawItem_ = menu_->addAction(QStringLiteral("&Withdraw Last Call"), this, &GameMenu::withdrawLastCall);
    withdrawItem_->setShortcut(QKeySequence::Undo);
    menu_->addSeparator();
    patternMenu_ = menu_->addMenu(QStringLiteral("Pa&ttern"));
    checkItem_ = menu_->addAction(QStringLiteral("&Check a Card\u2026"), this, &GameMenu::checkACard);
    checkItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
}

audience::AudienceState GameMenu::audienceState() const
{
    audience::AudienceState state;
    state.calls = board_.calls();
    const patterns::Pattern &pattern = pattern_->pattern();
    state.patternName = pattern.name();
    state.patternShown = true;
    if (autoCall_->isRunning()) {
        state.secondsToNextCall = autoCall_->secondsLeft();
        state.paused = autoCall_->standsStill();
    }
    if (room_)
        state.roomAddress = room_->cornerAddress();
    // The room sees one example of the pattern: for Any Line the middle row, through the centre.
    const int example = pattern.kind() == patterns::PatternKind::AnyLine ? 2 : 0;
    const patterns::CellMask cells = pattern.ways().value(example);
    for (int row = 0; row < patterns::kSide; ++row) {
        for (int column = 0; column < patterns::kSide; ++column)
            state.patternCells[static_cast<std::size_t>(row * patterns::kSide + column)] =
                (cells & patterns::cellBit(column, row)) != 0;
    }
    return state;
}

void GameMenu::boardChanged()
{
    withdrawItem_->setEnabled(board_.callCount() > 0);
    refreshViews();
}

void GameMenu::refreshViews()
{
    audience_->refresh();
    if (room_)
        room_->refresh();
}

void GameMenu::switchRoomDisplay(bool on)
{
    if (!room_) {
        // The page shows what the audience display shows, less the corner that points at the page.
        room_ = new RoomDisplay(window_, [this] {
            room::RoomState state{audienceState(), {}, {}};
            state.board.roomAddress.clear();
            return state;
        });
        connect(room_, &RoomDisplay::failed, roomItem_, [this] { roomItem_->setChecked(false); });
        connect(room_, &RoomDisplay::cornerChanged, audience_, &AudienceControl::refresh);
    }
    room_->setOn(on);
}

void GameMenu::withdrawLastCall()
{
    const qint16 n = board_.lastCall();
    if (n == 0)
        return;
    const QString entry = board::logEntry(QLatin1String(board::columnOf(n).letter), n).trimmed();
    QMessageBox question(QMessageBox::Question, QStringLiteral("Withdraw Last Call"),
                         QStringLiteral("Withdraw %1?").arg(entry), QMessageBox::Yes | QMessageBox::No, &window_);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    autoCall_->hold(AutoCallControl::Hold::WithdrawalQuestion);
    const bool yes = question.exec() == QMessageBox::Yes;
    autoCall_->release(AutoCallControl::Hold::WithdrawalQuestion);
    if (yes && board_.lastCall() == n)
        board_.withdrawLastCall();
}

void GameMenu::checkACard()
{
    CheckCardDialog dialog(board_.calls(), pattern_->pattern(), &window_);
    autoCall_->hold(AutoCallControl::Hold::CardCheck);
    dialog.exec();
    autoCall_->release(AutoCallControl::Hold::CardCheck);
}
