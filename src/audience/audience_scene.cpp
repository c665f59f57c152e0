/*
 * Turns an AudienceState and an AudienceLayout into flat lists of boxes and texts in paint order,
 * and finds the part of the window that a change of state touches. buildScene puts the claimed
 * card or the board of numbers in the board's place, then adds the game line, the last and
 * previous calls with the count, the pattern, and the countdown or pause marker. Each helper
 * appends to the same scene. changedArea compares two states piece by piece and returns the same
 * layout rects the helpers draw into, so repainting that region redraws all that differs. Texts
 * other than board cells and headings go through centred, which keeps the font unless its text
 * overflows the room.
 */
#include "audience/audience_scene.h"

#include "audience/audience_palette.h"
#include "audience/text_fit.h"
#include "caller/board.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace audience {

namespace {

using CalledSet = std::array<bool, board::kNumbers + 1>;

// Slot 0 is unused, so a number indexes its own slot. Calls outside 1..kNumbers are skipped rather
// than written out of range, and a repeated call only sets the same slot again.
CalledSet calledSet(const AudienceState &state)
{
    CalledSet called{};
    for (qint16 n : state.calls) {
        if (n >= 1 && n <= board::kNumbers)
            called[n] = true;
    }
    return called;
}

// A text centred in box, shrunk when it is longer than the texts its font was sized for.
SceneText centred(Part part, const QString &text, const QFont &font, const QRectF &box, const QRectF &room,
                  const QColor &colour)
{
    // The size is settled against room but the position against box. The two can differ: the last
    // call's room comes from lastCallRoom, not from textRoom of its box.
    const QFont shrunk = fit::shrunkToFit(font, text, room);
    return {part, text, shrunk, fit::originIn(shrunk, text, box), box, colour};
}

// Headings and cells skip centred: their fonts come ready-sized from the layout, and cells take
// their origin from cellOrigin, so all lit numbers share one size and all unlit numbers share
// another.
void addBoard(AudienceScene &scene, const AudienceLayout &layout, const CalledSet &called)
{
    const AudienceFonts &fonts = layout.fonts();
    for (int row = 0; row < 5; ++row) {
        const QRectF box = layout.heading(row);
        const QString letter = QString::fromLatin1(board::kColumns[row].letter);
        scene.boxes.append({Part::Heading, box, palette::kHeadingFill, true});
        scene.texts.append(
            {Part::Heading, letter, fonts.heading, fit::originIn(fonts.heading, letter, box), box, palette::kText});
    }
    for (int n = 1; n <= board::kNumbers; ++n) {
        const bool lit = called[n];
        const QRectF box = layout.cell(n);
        // A lit cell is filled; an unlit one is only outlined. Both carry n, as does the text, so
        // a painter can tell which number it draws.
        scene.boxes.append({Part::Cell, box, lit ? palette::kLitFill : palette::kOutline, lit, n});
        scene.texts.append({Part::Cell, QString::number(n), lit ? fonts.calledCell : fonts.uncalledCell,
                            layout.cellOrigin(n, lit), box, lit ? palette::kLitText : palette::kQuietText, n});
    }
}

// Nothing is added when there is no programme text or the layout leaves no place for the line.
void addGameLine(AudienceScene &scene, const AudienceLayout &layout, const AudienceState &state)
{
    const QString text = gameLineText(state);
    if (text.isEmpty() || !layout.hasGameLine())
        return;
    scene.texts.append(centred(Part::GameLine, text, layout.fonts().gameLine, layout.gameLine(),
                               layout.textRoom(layout.gameLine()), palette::kText));
}

// The claimed card in the board's place: B I N G O, the numbers with the called ones lit, the
// pattern's cells ringed in the verdict's colour, and the verdict beside it.
void addShownCard(AudienceScene &scene, const AudienceLayout &layout, const ShownCard &card)
{
    const AudienceFonts &fonts = layout.fonts();
    const QColor verdictColour = card.good ? palette::kGood : palette::kBad;
    for (int column = 0; column < kPatternSide; ++column) {
        const QRectF box = layout.claimHeading(column);
        const QString letter = QString::fromLatin1(board::kColumns[column].letter);
        scene.boxes.append({Part::ClaimHeading, box, palette::kHeadingFill, true});
        scene.texts.append({Part::ClaimHeading, letter, fonts.claimHeading,
                            fit::originIn(fonts.claimHeading, letter, box), box, palette::kText});
    }
    for (int i = 0; i < kPatternCells; ++i) {
        const QRectF box = layout.claimCell(i);
        const bool lit = card.called[i];
        scene.boxes.append({Part::ClaimCell, box, lit ? palette::kLitFill : palette::kOutline, lit, card.numbers[i]});
        if (card.outlined[i]) {
            // Two unfilled rings outside the cell, at 2 and 1 outline widths. With an outline
            // width of 3 they sit 6 and 3 pixels beyond the cell's edge, drawing the pattern's
            // cells in the verdict's colour.
            const qreal ring = 2 * layout.outlineWidth();
            scene.boxes.append({Part::ClaimOutline, box.adjusted(-ring, -ring, ring, ring), verdictColour, false});
            scene.boxes.append({Part::ClaimOutline, box.adjusted(-ring / 2, -ring / 2, ring / 2, ring / 2),
                                verdictColour, false});
        }
        // A number of 0 marks the FREE centre.
        const QString text = card.numbers[i] == 0 ? QStringLiteral("FREE") : QString::number(card.numbers[i]);
        scene.texts.append(centred(Part::ClaimCell, text, fonts.claimNumber, box, layout.textRoom(box),
                                   lit ? palette::kLitText : palette::kText));
        // centred leaves number at 0, so the card's number is set afterwards on the text just
        // appended.
        scene.texts.back().number = card.numbers[i];
    }
    scene.texts.append(centred(Part::ClaimVerdict, card.verdict, fonts.claimVerdict, layout.claimVerdict(),
                               layout.textRoom(layout.claimVerdict()), verdictColour));
    // The card line is never empty; the other three may be.
    const QStringList lines{QCoreApplication::translate("audience", "Card %1").arg(card.code), card.detail, card.winners,
                            card.notTonight};
    int at = 0;
    for (const QString &line : lines) {
        // An empty line takes no slot and later lines move up. For example, with detail empty,
        // winners goes into slot 1. Lines beyond kClaimLines are dropped.
        if (line.isEmpty() || at >= AudienceLayout::kClaimLines)
            continue;
        const QRectF box = layout.claimLine(at++);
        scene.texts.append(centred(Part::ClaimText, line, fonts.claimText, box, layout.textRoom(box),
                                   line == card.notTonight ? palette::kBad : palette::kText));
    }
}

// The last-call box is added even before the first call, so its fill is there from the start; the
// texts only follow once a call exists.
void addCalls(AudienceScene &scene, const AudienceLayout &layout, const AudienceState &state)
{
    const AudienceFonts &fonts = layout.fonts();
    scene.boxes.append({Part::LastCall, layout.lastCall(), palette::kLitFill, false});
    if (state.calls.isEmpty())
        return;
    const int last = state.calls.back();
    scene.texts.append(centred(Part::LastCall, callText(last), fonts.lastCall, layout.lastCall(), layout.lastCallRoom(),
                               palette::kText));
    scene.texts.back().number = last;
    scene.texts.append(centred(Part::Count, countText(state.calls.size()), fonts.count, layout.count(),
                               layout.textRoom(layout.count()), palette::kText));
    // The previous calls leave out the last one, so a single call shows no caption and no previous
    // row.
    const QList<qint16> previous = previousCalls(state.calls);
    if (previous.isEmpty())
        return;
    scene.texts.append(centred(Part::Caption, previousCaption(), fonts.caption, layout.previousCaption(),
                               layout.textRoom(layout.previousCaption()), palette::kQuietText));
    for (int i = 0; i < previous.size(); ++i) {
        const QRectF box = layout.previous(i);
        scene.boxes.append({Part::Previous, box, palette::kOutline, false, previous[i]});
        scene.texts.append(
            centred(Part::Previous, callText(previous[i]), fonts.previous, box, layout.textRoom(box), palette::kText));
        scene.texts.back().number = previous[i];
    }
}

void addPattern(AudienceScene &scene, const AudienceLayout &layout, const AudienceState &state)
{
    if (!state.patternShown)
        return;
    // 12 for a 5 by 5 grid: the middle cell, row 2, column 2.
    constexpr int kCentre = kPatternCells / 2;
    for (int i = 0; i < kPatternCells; ++i) {
        // Covered on every card before the first call, whatever the pattern: drawn as the cards have it.
        if (i == kCentre && state.freeCentre) {
            // The centre is drawn filled in the heading colour whatever patternCells holds there.
            scene.boxes.append({Part::PatternCell, layout.patternCell(i), palette::kHeadingFill, true});
            continue;
        }
        const bool on = state.patternCells[i];
        scene.boxes.append({Part::PatternCell, layout.patternCell(i), on ? palette::kLitFill : palette::kOutline, on});
    }
    // FREE is written over the centre box that was just added.
    if (state.freeCentre) {
        const QRectF centre = layout.patternCell(kCentre);
        scene.texts.append(centred(Part::PatternFree, freeText(), layout.fonts().patternFree, centre,
                                   layout.textRoom(centre), palette::kText));
    }
    if (!state.patternName.isEmpty()) {
        scene.texts.append(centred(Part::PatternName, state.patternName, layout.fonts().patternName,
                                   layout.patternName(), layout.textRoom(layout.patternName()), palette::kText));
    }
    if (!state.patternWays.isEmpty()) {
        scene.texts.append(centred(Part::PatternWays, state.patternWays, layout.fonts().patternWays,
                                   layout.patternWays(), layout.textRoom(layout.patternWays()), palette::kText));
    }
}

void addCountdown(AudienceScene &scene, const AudienceLayout &layout, const AudienceState &state)
{
    const QRectF box = layout.countdown();
    // While paused, the countdown's box is filled and PAUSED takes the countdown's place.
    // Otherwise the countdown text is drawn unboxed, and only while a countdown runs.
    if (state.paused) {
        scene.boxes.append({Part::Paused, box, palette::kLitFill, true});
        scene.texts.append(
            centred(Part::Paused, pausedText(), layout.fonts().paused, box, layout.textRoom(box), palette::kLitText));
        return;
    }
    const QString text = countdownText(state);
    if (!text.isEmpty())
        scene.texts.append(
            centred(Part::Countdown, text, layout.fonts().countdown, box, layout.textRoom(box), palette::kText));
}

// toAlignedRect rounds outward: (10.4, 5.6) sized 20 by 20 becomes x 10..31 and y 5..26, and the
// extra pixel then gives (9, 4) sized 23 by 23.
QRect covering(const QRectF &rect)
{
    // One pixel more all round for antialiased edges.
    return rect.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Must cover every field addPattern reads; a field left out would leave a changed pattern
// unrepainted.
bool patternDiffers(const AudienceState &a, const AudienceState &b)
{
    return a.patternShown != b.patternShown || a.patternName != b.patternName || a.patternCells != b.patternCells
           || a.patternWays != b.patternWays || a.freeCentre != b.freeCentre;
}

} // namespace

// The order of the calls sets the paint order within boxes and within texts. The reserve is only a
// size hint.
AudienceScene buildScene(const AudienceLayout &layout, const AudienceState &state)
{
    AudienceScene scene;
    scene.boxes.reserve(board::kNumbers + 2 * kPatternCells);
    scene.texts.reserve(board::kNumbers + 2 * kPreviousShown);
    // The shown card replaces the board entirely; no board cells are drawn under it.
    if (state.shownCard)
        addShownCard(scene, layout, *state.shownCard);
    else
        addBoard(scene, layout, calledSet(state));
    addGameLine(scene, layout, state);
    addCalls(scene, layout, state);
    addPattern(scene, layout, state);
    addCountdown(scene, layout, state);
    return scene;
}

QRegion changedArea(const AudienceLayout &layout, const AudienceState &before, const AudienceState &after)
{
    QRegion area;
    // These change what fills the board's place or what is drawn above it, so the whole window is
    // returned rather than being worked out part by part.
    if (before.shownCard != after.shownCard || gameLineText(before) != gameLineText(after))
        return QRegion(QRect(QPoint(), layout.size()));
    const CalledSet was = calledSet(before);
    const CalledSet is = calledSet(after);
    for (int n = 1; n <= board::kNumbers; ++n) {
        if (was[n] != is[n])
            area += covering(layout.cell(n));
    }
    // A state without calls counts as 0, which is never a call, so the first call always marks the
    // last-call box.
    const auto last = [](const AudienceState &s) { return s.calls.isEmpty() ? 0 : s.calls.back(); };
    if (last(before) != last(after))
        area += covering(layout.lastCall());
    if (before.calls.size() != after.calls.size())
        area += covering(layout.count());
    const QList<qint16> previousBefore = previousCalls(before.calls);
    const QList<qint16> previousAfter = previousCalls(after.calls);
    // previousRow covers every slot, so one shifted call repaints the whole row.
    if (previousBefore != previousAfter)
        area += covering(layout.previousRow());
    // The caption only appears or goes when the previous list turns empty or non-empty.
    if (previousBefore.isEmpty() != previousAfter.isEmpty())
        area += covering(layout.previousCaption());
    if (patternDiffers(before, after)) {
        area += covering(layout.patternGrid());
        area += covering(layout.patternName());
        area += covering(layout.patternWays());
    }
    // paused is compared as well, because countdownText is empty both while paused and when no
    // countdown runs.
    if (before.paused != after.paused || countdownText(before) != countdownText(after))
        area += covering(layout.countdown());
    return area;
}

} // namespace audience
