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
constexpr double kBoardBottom = 0.57; // where the board ends, of the height
constexpr int kBoardColumns = 16;     // the letter, then fifteen numbers
constexpr int kBoardRows = 5;
constexpr double kCallWidth = 0.53; // of the band under the board
// The info column's share at 16:9 and wider, and at 4:3 and narrower, where its five previous calls in a
// row need more of the width to stay readable; the pattern has the rest.
constexpr double kInfoWidthWide = 0.32;
constexpr double kInfoWidthNarrow = 0.35;
constexpr double kWide = 16.0 / 9;
constexpr double kNarrow = 4.0 / 3;
constexpr double kCountHeight = 0.22; // of the info column; the countdown has the rest
constexpr double kCaptionHeight = 0.11;
constexpr double kPreviousHeight = 0.27;
constexpr double kPatternNameHeight = 0.16; // there, where a name has the width to read
constexpr double kPadding = 0.1;            // room round a text, of its box's shorter side
constexpr double kCallPadding = 0.04;       // less round the last call, which is as large as it can be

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

AudienceLayout::AudienceLayout(QSize size) : size_(size)
{
    if (size.isEmpty())
        return;
    const double shorter = std::min(size.width(), size.height());
    const qreal margin = std::round(kMargin * shorter);
    const qreal gap = std::max(2.0, std::round(kGap * shorter));
    outline_ = std::max(1.0, std::round(kOutline * shorter));
    const qreal split = std::round(kBoardBottom * size.height());
    placeBoard(QRectF(margin, margin, size.width() - 2 * margin, split - margin - margin / 2), gap);
    placeBand(QRectF(margin, split + margin / 2, size.width() - 2 * margin, size.height() - split - margin * 1.5),
              margin);
    sizeFonts();
}

QRectF AudienceLayout::lastCallRoom() const
{
    const qreal pad = kCallPadding * std::min(lastCall_.width(), lastCall_.height());
    return lastCall_.adjusted(pad, pad, -pad, -pad);
}

QRectF AudienceLayout::textRoom(const QRectF &box) const
{
    const qreal pad = kPadding * std::min(box.width(), box.height());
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

void AudienceLayout::placeBand(const QRectF &area, qreal gap)
{
    const qreal shared = area.width() - 2 * gap;
    const qreal callWidth = std::round(kCallWidth * shared);
    const double infoShare = kInfoWidthNarrow + wideness(size_) * (kInfoWidthWide - kInfoWidthNarrow);
    const qreal infoWidth = std::round(infoShare * shared);
    lastCall_ = QRectF(area.left(), area.top(), callWidth, area.height());
    const qreal inner = std::max(2.0, std::round(gap / 3));
    placeInfo(QRectF(lastCall_.right() + gap, area.top(), infoWidth, area.height()), inner);
    const qreal patternLeft = lastCall_.right() + gap + infoWidth + gap;
    placePattern(QRectF(patternLeft, area.top(), area.right() - patternLeft, area.height()), inner);
}

void AudienceLayout::placeInfo(const QRectF &area, qreal gap)
{
    const qreal free = area.height() - 4 * gap;
    count_ = QRectF(area.left(), area.top(), area.width(), kCountHeight * free);
    caption_ = QRectF(area.left(), count_.bottom() + gap, area.width(), kCaptionHeight * free);
    const qreal boxWidth = (area.width() - (kPreviousShown - 1) * gap) / kPreviousShown;
    const qreal boxTop = caption_.bottom() + gap;
    for (int i = 0; i < kPreviousShown; ++i)
        previous_[i] = QRectF(area.left() + i * (boxWidth + gap), boxTop, boxWidth, kPreviousHeight * free);
    patternName_ = QRectF(area.left(), previous_[0].bottom() + gap, area.width(), kPatternNameHeight * free);
    const qreal countdownTop = patternName_.bottom() + gap;
    countdown_ = QRectF(area.left(), countdownTop, area.width(), area.bottom() - countdownTop);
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
    fonts_.patternName = fitted(true,
                                {patterns::Pattern::standard(patterns::PatternKind::PostageStamp).name(),
                                 patterns::Pattern::standard(patterns::PatternKind::PictureFrame).name()},
                                textRoom(patternName_));
    fonts_.countdown = fitted(false, {audience::countdownText(88)}, textRoom(countdown_));
    fonts_.paused = fitted(true, {audience::pausedText()}, textRoom(countdown_));
    for (int n = 1; n <= board::kNumbers; ++n) {
        cellOrigins_[0][n - 1] = fit::originIn(fonts_.uncalledCell, QString::number(n), cells_[n - 1]);
        cellOrigins_[1][n - 1] = fit::originIn(fonts_.calledCell, QString::number(n), cells_[n - 1]);
    }
}

} // namespace audience
