#pragma once

#include <QFont>

// The faces the window is designed in, and the Debian faces that stand in for them.
namespace fonts {

// Call once, before any window is built: fixes the style and the font substitutions.
void setUpApplication();

QFont font(const char *family, qreal pointSize, bool bold = false);

} // namespace fonts
