#pragma once

#include "cards/printer.h"

#include <memory>

namespace cards {

// The system's default CUPS destination, with its default paper and margins.
// Null when there is no default destination, the scheduler cannot be reached or libcups
// cannot be loaded.
std::unique_ptr<Printer> openDefaultPrinter();

} // namespace cards
