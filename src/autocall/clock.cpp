#include "autocall/clock.h"

namespace autocall {

Clock::~Clock() = default;

} // namespace autocall
