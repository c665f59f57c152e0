#pragma once

#include <ctime>

// What the benchmark programs read off their own process.
namespace process_figures {

// CPU time on the clock given, in milliseconds; the whole process's by default.
double cpuMilliseconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID);

// Resident memory now, and its peak so far, in KiB; -1 when /proc cannot tell.
long residentKiB();
long peakKiB();

} // namespace process_figures
