#include "audience/audience_layout.h"

#include "audience/text_fit.h"
#include "patterns/pattern.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace audience {

namespace {

// Shares of the window, so the picture is the same from 1280x720 to 3840x2160.
constexpr double kMargin = 0.02;      // round the edge, of the shorter side
constexpr double kGap = 0.006;        // between cells and boxes, of the shorter side
constexpr double kOutline = 0.003;    // outline width, of the shorter side
constexpr double kBoardBottom = 0.54; // where the board ends, of the height
// The previous calls' row along the bottom, of the height: across the whole width, their text can be as
// large as the board's numbers or larger.
constexpr double kPreviousRowHeight = 0.08;
constexpr double kCaptionWidth = 0.22; // "Previous calls" at the row's start, of its width
constexpr int kBoardColumns = 16;      // the letter, then fifteen numbers
constexpr int kBoardRows = 5;
constexpr double kCallWidth = 0.53; // of the band under the board
// The info column's share at 16:9 and wider, and at 4:3 and narrower, where its texts need more of the
// width to stay readable; the pattern has the rest.
constexpr double kInfoWidthWide = 0.32;
constexpr double kInfoWidthNarrow = 0.35;
constexpr double kWide = 16.0 / 9;
constexpr double kNarrow = 4.0 / 3;
constexpr double kCountHeight = 0.27;      // of the info column; the countdown has the rest
constexpr double kPatternNameHeight = 0.2; // there, where a name has the width to read
constexpr double kPatternWaysHeight = 0.15;
constexpr double kGameLineHeight = 0.16;    // of the board's area, when there is a game line
constexpr double kClaimVerdictHeight = 0.34; // of the board's area, right of a claimed card
// The room display's corner: its QR code's side, of the height or of the width, whichever is less, so it
// reads from a few metres away, and no wider than the pattern's column; the address over it, of that side.
constexpr double kRoomCodeOfHeight = 0.24;
constexpr double kRoomCodeOfWidth = 0.15;
constexpr double kRoomLabel = 0.16;
constexpr double kPadding = 0.1;      // room round a text, of its box's shorter side
constexpr double kCallPadding = 0.04; // less round the last call, which is as large as it can be

const QString kFamily = QStringLiteral("Liberation Sans");

QFont face(bool bold)
{
    QFont font(kFamily);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont fitted(bool bold, const QStringList &texts, const QRectF &room)
{
    QFont font = face(bold);
    font.setPixelSize(fit::largestPixelSize({font}, texts, room));
    return font;
}

// How far the window's shape is from 4:3 (0) to 16:9 (1).
double wideness(QSizeF size)
{
    return std::clamp((size.width() / size.height() - kNarrow) / (kWide - kNarrow), 0.0, 1.0);
}

QStringList allNumbers()
{
    QStringList texts;
    for (int n = 1; n <= board::kNumbers; ++n)
        texts << QString::number(n);
    return texts;
}

QStringList allCalls()
{
    QStringList texts;
    for (int n = 1; n <= board::kNumbers; ++n)
        texts << callText(n);
    return texts;
}

QStringList allCounts()
{
    QStringList texts;
    for (int n = 1; n <= board::kNumbers; ++n)
        texts << countText(n);
    return texts;
}

} // namespace

AudienceLayout::AudienceLayout(QSize size, bool gameLine, bool roomCorner) : size_(size)
{
    if (size.isEmpty())
        return;
    const double shorter = std::min(size.width(), size.height());
    const qreal margin = std::round(kMargin * shorter);
    const qreal gap = std::max(2.0, std::round(kGap * shorter));
    outline_ = std::max(1.0, std::round(kOutline * shorter));
    const qreal split = std::round(kBoardBottom * size.height());
    const qreal rowHeight = std::round(kPreviousRowHeight * size.height());
    const qreal rowTop = size.height() - margin - rowHeight;
    QRectF board(margin, margin, size.width() - 2 * margin, split - margin - margin / 2);
    if (gameLine) {
        gameLine_ = QRectF(board.left(), board.top(), board.width(), std::round(kGameLineHeight * board.height()));
        board.setTop(gameLine_.bottom() + gap);
    }
    boardArea_ = board;
    placeBoard(board, gap);
    placeClaim(board, gap);
    placeBand(QRectF(margin, split + margin / 2, size.width() - 2 * margin, rowTop - margin - split - margin / 2),
              margin, roomCorner);
    // The previous calls end short of the room display's corner.
    const qreal right = roomCorner ? roomCorner_.left() - margin : size.width() - margin;
    placePrevious(QRectF(margin, rowTop, right - margin, rowHeight), margin, gap);
    sizeFonts();
}

QRectF AudienceLayout::lastCallRoom() const
{
    const qreal pad = kCallPadding * std::min(lastCall_.width(), lastCall_.height());
    return lastCall_.adjusted(pad, pad, -pad, -pad);
}

QRectF AudienceLayout::textRoom(const QRectF &box) const
{
    // At least clear of an outline, in boxes as small as the pattern's cells.
    const qreal pad = std::max(kPadding * std::min(box.width(), box.height()), outline_ + 1);
    return box.adjusted(pad, pad, -pad, -pad);
}

void AudienceLayout::placeBoard(const QRectF &area, qreal gap)
{
    const qreal width = (area.width() - (kBoardColumns - 1) * gap) / kBoardColumns;
    const qreal height = (area.height() - (kBoardRows - 1) * gap) / kBoardRows;
    for (int row = 0; row < kBoardRows; ++row) {
        const board::Column &column = board::kColumns[row];
        const qreal top = area.top() + row * (height + gap);
        headings_[row] = QRectF(area.left(), top, width, height);
        for (int n = column.low; n <= column.high; ++n) {
            const int at = 1 + n - column.low;
            cells_[n - 1] = QRectF(area.left() + at * (width + gap), top, width, height);
        }
    }
}

void AudienceLayout::placeClaim(const QRectF &area, qreal gap)
{
    // Six rows of square cells, B I N G O and five of numbers, at the left; the words at the right.
    const qreal side = (area.height() - 5 * gap) / 6;
    for (int column = 0; column < kPatternSide; ++column) {
        const qreal left = area.left() + column * (side + gap);
        claimHeadings_[column] = QRectF(left, area.top(), side, side);
        for (int row = 0; row < kPatternSide; ++row)
            claimCells_[row * kPatternSide + column] = QRectF(left, area.top() + (row + 1) * (side + gap), side, side);
    }
    const qreal wordsLeft = claimHeadings_[4].right() + 3 * gap;
    const QRectF words(wordsLeft, area.top(), area.right() - wordsLeft, area.height());
    claimVerdict_ = QRectF(words.left(), words.top(), words.width(), std::round(kClaimVerdictHeight * words.height()));
    const qreal lineHeight = (words.bottom() - claimVerdict_.bottom() - kClaimLines * gap) / kClaimLines;
    for (int i = 0; i < kClaimLines; ++i)
        claimLines_[i] =
            QRectF(words.left(), claimVerdict_.bottom() + gap + i * (lineHeight + gap), words.width(), lineHeight);
}

void AudienceLayout::placeBand(const QRectF &area, qreal gap, bool roomCorner)
{
    const qreal shared = area.width() - 2 * gap;
    const qreal callWidth = std::round(kCallWidth * shared);
    const double infoShare = kInfoWidthNarrow + wideness(size_) * (kInfoWidthWide - kInfoWidthNarrow);
    const qreal infoWidth = std::round(infoShare * shared);
    lastCall_ = QRectF(area.left(), area.top(), callWidth, area.height());
    const qreal inner = std::max(2.0, std::round(gap / 3));
    placeInfo(QRectF(lastCall_.right() + gap, area.top(), infoWidth, area.height()), inner);
    const qreal patternLeft = lastCall_.right() + gap + infoWidth + gap;
    QRectF pattern(patternLeft, area.top(), area.right() - patternLeft, area.height());
    if (roomCorner) {
        // In the pattern's column at the bottom right, the pattern over it.
        const qreal side = std::round(std::min(
            {kRoomCodeOfHeight * size_.height(), kRoomCodeOfWidth * size_.width(), pattern.width()}));
        const qreal label = std::round(kRoomLabel * side);
        const qreal bottom = size_.height() - gap;
        roomCorner_ = QRectF(area.right() - side, bottom - side - label, side, side + label);
        pattern.setBottom(std::max(pattern.top(), roomCorner_.top() - gap));
    }
    placePattern(pattern, inner);
}

void AudienceLayout::placeInfo(const QRectF &area, qreal gap)
{
    const qreal free = area.height() - 3 * gap;
    count_ = QRectF(area.left(), area.top(), area.width(), kCountHeight * free);
    patternName_ = QRectF(area.left(), count_.bottom() + gap, area.width(), kPatternNameHeight * free);
    patternWays_ = QRectF(area.left(), patternName_.bottom() + gap, area.width(), kPatternWaysHeight * free);
    const qreal countdownTop = patternWays_.bottom() + gap;
    countdown_ = QRectF(area.left(), countdownTop, area.width(), area.bottom() - countdownTop);
}

void AudienceLayout::placePrevious(const QRectF &area, qreal captionGap, qreal gap)
{
    caption_ = QRectF(area.left(), area.top(), std::round(kCaptionWidth * area.width()), area.height());
    const qreal left = caption_.right() + captionGap;
    const qreal boxWidth = (area.right() - left - (kPreviousShown - 1) * gap) / kPreviousShown;
    for (int i = 0; i < kPreviousShown; ++i)
        previous_[i] = QRectF(left + i * (boxWidth + gap), area.top(), boxWidth, area.height());
}

void AudienceLayout::placePattern(const QRectF &area, qreal gap)
{
    const qreal side = std::min(area.width(), area.height());
    const qreal cellSide = (side - (kPatternSide - 1) * gap) / kPatternSide;
    const qreal left = area.left() + (area.width() - side) / 2;
    const qreal gridTop = area.top() + (area.height() - side) / 2;
    for (int i = 0; i < kPatternCells; ++i) {
        const int row = i / kPatternSide;
        const int column = i % kPatternSide;
        patternCells_[i] =
            QRectF(left + column * (cellSide + gap), gridTop + row * (cellSide + gap), cellSide, cellSide);
    }
}

void AudienceLayout::sizeFonts()
{
    fonts_.heading = fitted(
        true, {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("G"), QStringLiteral("O")},
        textRoom(headings_[0]));
    const QStringList numbers = allNumbers();
    fonts_.calledCell = face(true);
    fonts_.uncalledCell = face(false);
    const int cellPixels =
        fit::largestPixelSize({fonts_.calledCell, fonts_.uncalledCell}, numbers, textRoom(cells_[0]));
    fonts_.calledCell.setPixelSize(cellPixels);
    fonts_.uncalledCell.setPixelSize(cellPixels);
    const QStringList calls = allCalls();
    fonts_.lastCall = fitted(true, calls, lastCallRoom());
    fonts_.count = fitted(true, allCounts(), textRoom(count_));
    fonts_.caption = fitted(false, {audience::previousCaption()}, textRoom(caption_));
    fonts_.previous = fitted(true, calls, textRoom(previous_[0]));
    fonts_.patternName =
        fitted(true,
               {patterns::Pattern::standard(patterns::PatternKind::PostageStamp).name(),
                patterns::Pattern::standard(patterns::PatternKind::PictureFrame).name()},
               textRoom(patternName_));
    QStringList ways;
    for (const patterns::PatternKind kind : patterns::kKinds) {
        if (kind != patterns::PatternKind::Custom && !patterns::Pattern::standard(kind).waysInWords().isEmpty())
            ways << patterns::Pattern::standard(kind).waysInWords();
    }
    fonts_.patternWays = fitted(false, ways, textRoom(patternWays_));
    fonts_.patternFree = fitted(true, {freeText()}, textRoom(patternCells_[kPatternCells / 2]));
    fonts_.countdown = fitted(false, {audience::countdownText(88)}, textRoom(countdown_));
    fonts_.paused = fitted(true, {audience::pausedText()}, textRoom(countdown_));
    if (hasGameLine())
        fonts_.gameLine = fitted(true, {QStringLiteral("Game 10 of 12 \u00b7 Early Bird \u00b7 Four Corners \u00b7 \u00a3100")},
                                 textRoom(gameLine_));
    fonts_.claimHeading = fitted(true, {QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("O")},
                                 textRoom(claimHeadings_[0]));
    fonts_.claimNumber = fitted(true, numbers, textRoom(claimCells_[0]));
    fonts_.claimVerdict = fitted(true, {QStringLiteral("BINGO"), QStringLiteral("Not a bingo")}, textRoom(claimVerdict_));
    fonts_.claimText = fitted(false, {QStringLiteral("still missing: B-12, N-40, O-75")}, textRoom(claimLines_[0]));
    for (int n = 1; n <= board::kNumbers; ++n) {
        cellOrigins_[0][n - 1] = fit::originIn(fonts_.uncalledCell, QString::number(n), cells_[n - 1]);
        cellOrigins_[1][n - 1] = fit::originIn(fonts_.calledCell, QString::number(n), cells_[n - 1]);
    }
}

} // namespace audience
