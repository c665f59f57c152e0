#pragma once

#include <QColor>

// The look of a card on screen, shared by the check dialog and the custom pattern editor:
// black on white, called numbers in a filled disc, the pattern's cells in a thick frame.
namespace card_look {

constexpr int kCellSide = 64;  // pixels
constexpr int kFrameWidth = 4; // the pattern's outline
constexpr int kFrameInset = 3;
constexpr qreal kDiscShare = 0.8; // of the cell's side
constexpr qreal kNumberPoints = 20;
constexpr qreal kFreePoints = 11;
constexpr qreal kLetterPoints = 22;

inline const QColor kPaper{255, 255, 255};
inline const QColor kInk{0, 0, 0};
// A dauber's red, dark enough for white digits on it.
inline const QColor kDisc{170, 0, 40};
inline const QColor kOnDisc{255, 255, 255};
inline const QColor kOutline{0, 60, 190};

} // namespace card_look
