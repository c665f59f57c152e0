#pragma once

namespace design {

// Call once, before any window is built: the application style and the font substitutions.
void setUpApplication();

} // namespace design
