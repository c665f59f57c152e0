#pragma once

#include <QColor>

// The display's own colours: never the desktop's, so it looks the same under any colour scheme.
// Every text colour is at least 7:1 against what it is drawn on.
namespace audience::palette {

inline const QColor kBackground{0x10, 0x14, 0x18};
inline const QColor kText{0xFF, 0xFF, 0xFF};
inline const QColor kQuietText{0xB4, 0xBA, 0xC4}; // uncalled numbers, the "Previous calls" caption
inline const QColor kOutline{0x6B, 0x72, 0x80};   // uncalled cells, previous calls, pattern cells
// Called cells are filled and bold, uncalled ones only outlined: they differ in lightness and weight,
// not in hue alone.
inline const QColor kLitFill{0xFF, 0xD0, 0x00};
inline const QColor kLitText{0x00, 0x00, 0x00};
inline const QColor kHeadingFill{0x1F, 0x3A, 0x93};
// A claimed card's verdict and the pattern's cells on it: a good claim in green, a bad one in red.
inline const QColor kGood{0x4C, 0xE0, 0x7A};
inline const QColor kBad{0xFF, 0x80, 0x80};

} // namespace audience::palette
