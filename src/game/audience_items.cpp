/*
 * Turns the game session's state into what the room is shown and drives the audience display
 * window. roomView copies the calls and the pattern, with its example cells flattened row by row.
 * While automatic calling runs it adds the countdown, and for a night game it adds the game's
 * title, name and prize and the claim on show. The display is built on first open and redrawn on
 * each stateChanged of the session while visible. The toggle item, Esc and the screen list follow
 * whether it is visible.
 */
#include "game/audience_items.h"

#include "audience/audience_display.h"
#include "audience/audience_placement.h"
#include "audience/audience_state.h"
#include "checking/verdict_text.h"
#include "game/game_session.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

AudienceItems::AudienceItems(QMainWindow &window, QAction *toggle, QMenu *screens, const GameSession &session)
    : QObject(&window), window_(window), toggle_(toggle), screens_(screens), session_(session),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    // Every state change reaches refresh, which does nothing while the display is closed.
    connect(&session_, &GameSession::stateChanged, this, &AudienceItems::refresh);
    connect(toggle_, &QAction::toggled, this, &AudienceItems::setOpen);
    connect(screens_, &QMenu::aboutToShow, this, &AudienceItems::listScreens);
    // The display never takes the keyboard, so Esc pressed "on" it reaches the main window.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { setOpen(false); });
}

AudienceItems::~AudienceItems() = default;

namespace {

// The room's copy of a claim: the card row by row, what is called, the cells of the way it was judged on.
audience::ShownCard shownCard(const night::Claim &claim, const QStringList &sharedWinners)
{
    audience::ShownCard shown;
    shown.code = claim.card.code;
    // The card's numbers are indexed [column][row], but the room's copy is flat and row-major at
    // row * kSide + column; for example, column 2 of row 1 lands at kSide + 2.
    for (int row = 0; row < patterns::kSide; ++row) {
        for (int column = 0; column < patterns::kSide; ++column) {
            const auto i = static_cast<std::size_t>(row * patterns::kSide + column);
            const patterns::CellMask bit = patterns::cellBit(column, row);
            shown.numbers[i] = claim.card.numbers[column][row];
            // A cell is shown as called only if its covered bit is set and it holds a number; a
            // cell holding zero is never marked called.
            shown.called[i] = (claim.covered & bit) != 0 && shown.numbers[i] != 0;
            // The outline comes from the verdict's way bits alone, whether or not those cells were
            // called.
            shown.outlined[i] = (claim.verdict.way & bit) != 0;
        }
    }
    shown.good = claim.verdict.complete;
    shown.verdict = verdict_text::headline(claim.verdict);
    shown.detail = verdict_text::detail(claim.verdict, claim.calls);
    // The winners line stays empty unless other winners share the claim.
    if (!sharedWinners.isEmpty())
        shown.winners = AudienceItems::tr("Shared winners: %1").arg(sharedWinners.join(QStringLiteral(", ")));
    shown.notTonight = claim.notTonight;
    return shown;
}

} // namespace

audience::AudienceState AudienceItems::roomView(const GameState &state)
{
    audience::AudienceState room;
    room.calls = state.calls;
    room.patternName = state.pattern.name();
    room.patternShown = true;
    room.patternWays = state.pattern.waysInWords();
    room.freeCentre = state.freeCentre;
    // Uses the same row-major order as the shown card, so both grids line up cell for cell.
    for (int row = 0; row < patterns::kSide; ++row) {
        for (int column = 0; column < patterns::kSide; ++column)
            room.patternCells[static_cast<std::size_t>(row * patterns::kSide + column)] =
                (state.patternExample & patterns::cellBit(column, row)) != 0;
    }
    // The countdown and the paused flag are filled only while automatic calling runs; otherwise
    // they keep AudienceState's defaults.
    if (state.autoCalling.running) {
        room.secondsToNextCall = state.autoCalling.secondsLeft;
        room.paused = state.autoCalling.standsStill();
    }
    room.roomAddress = state.roomAddress;
    const GameState::Night &night = state.night;
    // The title, name and prize are added only when the night has a game; the title is built from
    // that game and the night's game list.
    if (night.game) {
        room.gameTitle = night::gameTitle(*night.game, night.games);
        room.gameName = night.gameName;
        room.prize = night.prize;
    }
    // No shown card is set unless the night has a claim on show.
    if (night.shownClaim)
        room.shownCard = shownCard(*night.shownClaim, night.sharedWinners);
    return room;
}

bool AudienceItems::isOpen() const { return display_ && display_->isVisible(); }

AudienceDisplay &AudienceItems::built()
{
    if (!display_) {
        display_ = std::make_unique<AudienceDisplay>();
        connect(display_.get(), &AudienceDisplay::closed, this, &AudienceItems::displayClosed);
    }
    return *display_;
}

void AudienceItems::setOpen(bool open)
{
    // The same no-change return stops setChecked below from calling back in through toggled.
    if (open == isOpen())
        return;
    if (open) {
        AudienceDisplay &display = built();
        display.setState(roomView(session_.state()));
        display.openBeside(&window_);
    } else {
        // Reached only while the display is visible, so display_ exists.
        display_->close();
    }
    escape_->setEnabled(open);
    toggle_->setChecked(open);
}

void AudienceItems::displayClosed()
{
    escape_->setEnabled(false);
    toggle_->setChecked(false);
}

void AudienceItems::refresh()
{
    if (isOpen())
        display_->setState(roomView(session_.state()));
}

void AudienceItems::listScreens()
{
    screens_->clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    auto *group = new QActionGroup(screens_);
    for (int i = 0; i < screens.size(); ++i) {
        QScreen *screen = screens[i];
        QAction *item = screens_->addAction(audience::screenItemName(i, *screen, screen == window_.screen()));
        item->setCheckable(true);
        // Ticks the screen the display is on, and none while it is closed.
        item->setChecked(isOpen() && display_->screen() == screen);
        group->addAction(item);
        // Opens or moves the display on the chosen screen even if it is already open, so the
        // shortcut and the toggle are set here and not through setOpen.
        connect(item, &QAction::triggered, this, [this, screen] {
            AudienceDisplay &display = built();
            display.setState(roomView(session_.state()));
            display.openOn(screen, &window_);
            escape_->setEnabled(true);
            toggle_->setChecked(true);
        });
    }
}
