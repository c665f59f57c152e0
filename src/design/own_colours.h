#pragma once

#include <QColor>

class QAbstractItemView;
class QPushButton;
class QWidget;

// Controls that paint a background colour of their own. The desktop's text colour is made for the
// desktop's own faces and is light under a dark colour scheme, so on these backgrounds text is black,
// whatever the scheme and however often it changes. The colours set here are kept: a desktop that
// hands every widget its whole palette when the scheme changes (qt6ct does) has them put back at
// once, and so a board cell keeps its colour, which is its record of the game.
namespace own_colours {

inline const QColor kText{0, 0, 0};
// The list's selected entry, white on navy: readable whatever the desktop's selection colours are.
inline const QColor kSelection{0, 0, 128};
inline const QColor kSelectedText{255, 255, 255};

// A label's or a window's background, filled; children inherit the black text.
void setWindowBackground(QWidget &widget, const QColor &background);

// Black text on a transparent widget over its parent's own background.
void keepDarkText(QWidget &widget);

// Another dark text colour for a widget given its own light background.
void setTextColour(QWidget &widget, const QColor &text);

// The button's face, filled flat with exactly this colour by the application style.
void setButtonFace(QPushButton &button, const QColor &face);

// The list's background, behind its entries and below the last of them.
void setListBackground(QAbstractItemView &list, const QColor &background);

// Whether the application style fills this widget's face with its palette's button colour.
bool hasOwnFace(const QWidget *widget);

} // namespace own_colours
