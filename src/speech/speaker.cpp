#include "speech/speaker.h"

namespace speech {

Speaker::~Speaker() = default;

} // namespace speech
