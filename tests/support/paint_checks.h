#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPushButton;
class QWidget;

// What a control paints, read from its grab as a person sees it: colours and their contrast.
// Points and rectangles are in the widget's logical pixels; grabs are in device pixels.
namespace paint_checks {

// Text needs a contrast of at least 7:1 with its background (WCAG 2, level AAA).
constexpr double kReadable = 7.0;
// A coloured button's edge: outline, raised or sunken line and focus line, in logical pixels.
constexpr int kButtonEdge = 4;

// WCAG 2 relative luminance of an sRGB colour: 0 for black, 1 for white.
double relativeLuminance(const QColor &colour);
// WCAG 2 contrast ratio, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

QImage grab(QWidget &widget);
QColor pixel(const QImage &grab, QPoint point);
// The pixel of area standing out most from background (text's core, a line), background if none does.
// Pixels of beside, a colour around the background rather than on it, are left out.
QColor strongestAgainst(const QImage &grab, const QRect &area, const QColor &background, const QColor &beside = {});
// How many pixels of area, leaving out excluded, are not exactly colour.
int pixelsOtherThan(const QImage &grab, const QRect &area, const QColor &colour, const QRect &excluded = {});

// Where a push button's caption may paint: its text's advance and line height, centred, with room
// for the pressed caption's shift.
QRect captionArea(const QPushButton &button);

} // namespace paint_checks
