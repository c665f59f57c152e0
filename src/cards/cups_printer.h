#pragma once

#include "cards/printer.h"

#include <memory>

namespace cards {

// The system's default CUPS destination, with its default paper and margins.
// Null when there is no default destination or the scheduler cannot be reached.
std::unique_ptr<Printer> openDefaultPrinter();

} // namespace cards
