#pragma once

#include "cards/printer.h"

#include <chrono>
#include <memory>

namespace cards {

// How long one print may wait on the scheduler, counted from the start of the lookup:
// finding the printer, creating the job and sending the document share the first budget;
// a job created but not sent is then cancelled within what is left of the second.
inline constexpr std::chrono::milliseconds kAnswerBudget{7000};
inline constexpr std::chrono::milliseconds kCancelBudget{8000};

// The system's default CUPS destination, with a job already created on it for one page on
// the destination's default paper. The card sheet is scaled down evenly when it does not fit
// the paper's printable area.
// Null when libcups cannot be loaded, the scheduler cannot be reached or does not answer
// within kAnswerBudget, or there is no default destination. When the destination refuses
// the job, every operation of the printer fails with the reason it gave.
std::unique_ptr<Printer> openDefaultPrinter();

} // namespace cards
