#pragma once

#include <QList>
#include <QString>

#include <array>

namespace patterns {

// One bit a cell: bit column * 5 + row, columns B..O, rows top to bottom.
using CellMask = quint32;
constexpr int kSide = 5;
constexpr CellMask cellBit(int column, int row) { return CellMask{1} << (column * kSide + row); }
constexpr CellMask kAllCells = (CellMask{1} << (kSide * kSide)) - 1;
constexpr CellMask kCentre = cellBit(2, 2);

enum class PatternKind { AnyLine, FourCorners, X, PostageStamp, PictureFrame, Blackout, Custom };

// In the order the menu lists them.
inline constexpr std::array<PatternKind, 7> kKinds{
    PatternKind::AnyLine,      PatternKind::FourCorners, PatternKind::X,      PatternKind::PostageStamp,
    PatternKind::PictureFrame, PatternKind::Blackout,    PatternKind::Custom,
};
inline constexpr PatternKind kDefaultKind = PatternKind::AnyLine;

// What a card must cover to win: any one of its ways, each a set of cells.
class Pattern {
public:
    // Any Line.
    Pattern();
    // Every kind but Custom.
    static Pattern standard(PatternKind kind);
    // The cells a caller chose; only cells customRefusal() accepts.
    static Pattern custom(CellMask cells);

    PatternKind kind() const { return kind_; }
    // In a fixed order, which settles ties between ways: Any Line's rows top to bottom, then its
    // columns B to O, then the diagonal from the top left, then the one from the bottom left;
    // Postage Stamp's corner blocks top left, top right, bottom left, bottom right.
    const QList<CellMask> &ways() const { return ways_; }
    // The one way the room is shown: for Any Line the middle row, through the centre; else the first.
    CellMask example() const;
    // As the audience display shows it: "Any Line", ..., "Custom".
    QString name() const;

    // As the menu shows it: "Any Line", ..., "Custom…".
    static QString menuText(PatternKind kind);

    bool operator==(const Pattern &) const = default;

private:
    Pattern(PatternKind kind, QList<CellMask> ways);

    PatternKind kind_;
    QList<CellMask> ways_;
};

// Why these cells cannot be a custom pattern, in the caller's words; empty when they can. A pattern must
// need a number: with no cell, or only the FREE centre, every card with a FREE centre would be a
// bingo before the first call.
QString customRefusal(CellMask cells);

} // namespace patterns
