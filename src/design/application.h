#pragma once

namespace design {

// Call once, before any window is built: the application style, the font substitutions, and no
// settings file for Qt's own dialogs.
void setUpApplication();

} // namespace design
