/*
 * Builds each standard pattern's ways as cell masks, using row, column, diagonal and 2×2 block
 * helpers over the 5×5 bit layout. A Pattern holds its kind and these ways in a fixed order.
 * Custom patterns are built instead from caller-given cells that customRefusal must accept. The
 * remaining functions give the display name and the menu text.
 */
#include "patterns/pattern.h"

#include <QCoreApplication>

#include <stdexcept>

namespace patterns {
namespace {

// Index of the last row or column, 4.
constexpr int kLast = kSide - 1;

// Row r sets bit column*5 + r in every column. Row 0, for example, is bits 0, 5, 10, 15 and 20.
CellMask row(int r)
{
    CellMask mask = 0;
    for (int column = 0; column < kSide; ++column)
        mask |= cellBit(column, r);
    return mask;
}

// Column c is five consecutive bits starting at c*5. Column 0 is 0x1F.
CellMask column(int c)
{
    CellMask mask = 0;
    for (int r = 0; r < kSide; ++r)
        mask |= cellBit(c, r);
    return mask;
}

// fromTop runs (0,0), (1,1) … (4,4). Otherwise it runs (0,4), (1,3) … (4,0), from the bottom left
// up.
CellMask diagonal(bool fromTop)
{
    CellMask mask = 0;
    for (int c = 0; c < kSide; ++c)
        mask |= cellBit(c, fromTop ? c : kLast - c);
    return mask;
}

// The 2×2 block whose top-left cell is (left, top). left and top must be at most kLast - 1.
CellMask block(int left, int top)
{
    return cellBit(left, top) | cellBit(left + 1, top) | cellBit(left, top + 1) | cellBit(left + 1, top + 1);
}

// Twelve ways, in this order: five rows, five columns, then the two diagonals. With this order,
// index 2 is the middle row, which example() relies on.
QList<CellMask> anyLine()
{
    QList<CellMask> ways;
    for (int r = 0; r < kSide; ++r)
        ways << row(r);
    for (int c = 0; c < kSide; ++c)
        ways << column(c);
    return ways << diagonal(true) << diagonal(false);
}

QList<CellMask> waysOf(PatternKind kind)
{
    switch (kind) {
    case PatternKind::AnyLine:
        return anyLine();
    case PatternKind::FourCorners:
        return {cellBit(0, 0) | cellBit(kLast, 0) | cellBit(0, kLast) | cellBit(kLast, kLast)};
    case PatternKind::X:
        return {diagonal(true) | diagonal(false)};
    case PatternKind::PostageStamp:
        // Corner blocks with top-left cells (0,0), (3,0), (0,3) and (3,3).
        return {block(0, 0), block(kLast - 1, 0), block(0, kLast - 1), block(kLast - 1, kLast - 1)};
    case PatternKind::PictureFrame:
        return {row(0) | row(kLast) | column(0) | column(kLast)};
    case PatternKind::Blackout:
        return {kAllCells};
    // Custom has no fixed ways; it breaks out to the throw, since only custom() can build it.
    case PatternKind::Custom:
        break;
    }
    throw std::invalid_argument("a custom pattern is made from its cells");
}

} // namespace

Pattern::Pattern() : Pattern(standard(kDefaultKind)) {}

Pattern::Pattern(PatternKind kind, QList<CellMask> ways) : kind_(kind), ways_(std::move(ways)) {}

Pattern Pattern::standard(PatternKind kind) { return Pattern(kind, waysOf(kind)); }

Pattern Pattern::custom(CellMask cells)
{
    // Bits above bit 24 lie off the card. An empty mask or the centre alone gets a non-empty
    // refusal text.
    if ((cells & ~kAllCells) != 0 || !customRefusal(cells).isEmpty())
        throw std::invalid_argument("a custom pattern needs cells of the card, at least one besides the centre");
    return Pattern(PatternKind::Custom, {cells});
}

QString customRefusal(CellMask cells)
{
    if ((cells & kAllCells) == 0)
        return QCoreApplication::translate("patterns", "No cell is pressed: press the cells a card must cover.");
    // Off-card bits are cleared before comparing, so only the centre cell counts here.
    if ((cells & kAllCells) == kCentre)
        return QCoreApplication::translate("patterns",
                                           "The FREE centre alone is no pattern: every card with a FREE centre "
                                           "has it before the first call. Press another cell as well.");
    return {};
}

CellMask Pattern::example() const
{
    constexpr int kMiddleRow = 2;
    // Every constructed pattern has at least one way. For Any Line, index 2 is row(2).
    return ways_.value(kind_ == PatternKind::AnyLine ? kMiddleRow : 0);
}

// The display name for Custom has no ellipsis; only menuText adds one.
QString Pattern::name() const { return kind_ == PatternKind::Custom ? QStringLiteral("Custom") : menuText(kind_); }

QString Pattern::menuText(PatternKind kind)
{
    switch (kind) {
    case PatternKind::AnyLine:
        return QStringLiteral("Any Line");
    case PatternKind::FourCorners:
        return QStringLiteral("Four Corners");
    case PatternKind::X:
        return QStringLiteral("X");
    case PatternKind::PostageStamp:
        return QStringLiteral("Postage Stamp");
    case PatternKind::PictureFrame:
        return QStringLiteral("Picture Frame");
    case PatternKind::Blackout:
        return QStringLiteral("Blackout");
    case PatternKind::Custom:
        break;
    }
    // Only Custom reaches this line; every other kind returns inside the switch.
    return QStringLiteral("Custom\u2026");
}

} // namespace patterns
