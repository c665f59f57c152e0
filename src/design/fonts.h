#pragma once

#include <QFont>

// The faces the window is designed in, and the Debian faces that stand in for them.
namespace fonts {

// Maps the faces the window names to Debian's Liberation faces; once, before any text is laid out.
void substituteFaces();

QFont font(const char *family, qreal pointSize, bool bold = false);

// The window's and the popup's fonts, as designed.
QFont boardCell();     // board cells and legend samples
QFont getNumber();     // the "Get Number" button
QFont clearBoard();    // the "Clear Board" button and the "Order Of Picked" heading
QFont legend();        // "Been Played", "Un-Played"
QFont letterHeading(); // B I N G O over the board
QFont callLog();       // the call log list
QFont popup();         // the popup's text

} // namespace fonts
