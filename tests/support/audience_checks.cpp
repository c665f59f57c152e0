/*
 * Reads back what the audience display draws and compares it with the caller's window. display()
 * and isOpen() find the display through the window's game menu. shown() turns the display's scene
 * of boxes and texts into a Shown record. differsFromBoard() checks the display's state and that
 * record against the board and returns the first difference as text.
 */
#include "support/audience_checks.h"

#include "audience/audience_display.h"
#include "audience/audience_scene.h"
#include "caller/board.h"
#include "caller/board_controls.h"
#include "game/audience_items.h"
#include "game/game_menu.h"
#include "window/frm_bingo.h"

#include <QAction>

namespace audience_checks {

using audience::Part;

AudienceDisplay *display(const frmBingo &window) { return window.game().audience().display(); }

bool isOpen(const frmBingo &window)
{
    const AudienceDisplay *shown = display(window);
    // The display exists only once it has been opened, so a null pointer counts as closed.
    return shown && shown->isVisible();
}

Shown shown(const AudienceDisplay &display)
{
    Shown seen;
    const audience::AudienceScene &scene = display.scene();
    // Lit cells follow the scene's box order, and a single Paused box anywhere marks the display
    // paused.
    for (const audience::SceneBox &box : scene.boxes) {
        if (box.part == Part::Cell && box.filled)
            seen.lit << box.number;
        seen.paused = seen.paused || box.part == Part::Paused;
    }
    // Previous calls are appended in scene order; for the other parts, a later text of the same
    // part replaces an earlier one.
    for (const audience::SceneText &text : scene.texts) {
        switch (text.part) {
        case Part::LastCall:
            seen.last = text.text;
            break;
        case Part::Count:
            seen.count = text.text;
            break;
        case Part::Previous:
            seen.previous << text.text;
            break;
        case Part::PatternName:
            seen.patternName = text.text;
            break;
        case Part::Countdown:
            seen.countdown = text.text;
            break;
        default:
            break;
        }
    }
    return seen;
}

QString differsFromBoard(const frmBingo &window)
{
    const bool ticked = window.game().audienceDisplayItem()->isChecked();
    // A closed display only has to agree with its menu item; nothing else is compared.
    if (!isOpen(window))
        return ticked ? QStringLiteral("the display is closed but its item is ticked") : QString();
    if (!ticked)
        return QStringLiteral("the display is open but its item is not ticked");
    const BoardControls &board = window.board();
    const QList<qint16> calls = board.calls();
    // The calls handed to the display must equal the board's calls in order, not only in number.
    if (display(window)->state().calls != calls)
        return QStringLiteral("the display was given %1 calls, the log has %2")
            .arg(display(window)->state().calls.size())
            .arg(calls.size());
    const Shown seen = shown(*display(window));
    QList<int> yellow;
    // The yellow cells are listed in number order, from 1 to board::kNumbers, to match the lit
    // cells.
    for (int n = 1; n <= board::kNumbers; ++n) {
        if (board.isPlayed(n))
            yellow << n;
    }
    // A claimed card shown to the room stands in the board's place.
    if (!display(window)->state().shownCard && seen.lit != yellow)
        return QStringLiteral("the display lights %1 cells, the board has %2 yellow")
            .arg(seen.lit.size())
            .arg(yellow.size());
    // With no call out, the expected last call is an empty text.
    const QString last = calls.isEmpty() ? QString() : audience::callText(calls.last());
    if (seen.last != last)
        return QStringLiteral("the display shows '%1' as the last call, the log ends on '%2'").arg(seen.last, last);
    if (seen.count != audience::countText(calls.size()))
        return QStringLiteral("the display counts '%1' with %2 calls out").arg(seen.count).arg(calls.size());
    return {};
}

} // namespace audience_checks
