#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPainter;
class QRect;
class QWidget;

// The look of a card on screen, shared by the check dialog and the custom pattern editor:
// black on white, called numbers in a filled disc, the pattern's cells in a thick frame.
namespace card_look {

constexpr int kCellSide = 64;  // pixels
constexpr int kFrameWidth = 4; // the pattern's outline
constexpr int kFrameInset = 3;
constexpr qreal kDiscShare = 0.8;            // of the cell's side
constexpr qreal kCompletingDiscShare = 0.66; // smaller, in a ring of gold
constexpr qreal kNumberPoints = 20;
constexpr qreal kFreePoints = 11;
constexpr qreal kLetterPoints = 22;

inline const QColor kPaper{255, 255, 255};
inline const QColor kInk{0, 0, 0};
// A dauber's red, dark enough for white digits on it.
inline const QColor kDisc{170, 0, 40};
inline const QColor kOnDisc{255, 255, 255};
inline const QColor kOutline{0, 60, 190};
// Behind the number that completed the card: a gold the disc and the frame both stand out on.
inline const QColor kCompleting{255, 205, 40};

// What one cell shows: its text in the given size, the disc when covered (the text then bold and white on
// it), the pattern's frame when outlined, and gold paper when its number completed the card.
struct Cell {
    QString text;
    qreal points;
    bool covered;
    bool outlined;
    bool completing = false;
};

void paintCell(QPainter &painter, const QRect &area, const Cell &cell);

// The letter over a column, B to O.
QLabel *columnHeading(int column, QWidget *parent);

} // namespace card_look
