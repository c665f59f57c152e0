/*
 * Reads the process's own CPU time from a POSIX clock, and its current and peak resident memory,
 * in KiB, from /proc/self/status.
 */
#include "process_figures.h"

#include <QByteArray>
#include <QFile>

namespace process_figures {

namespace {

// A "Vm...:" line of /proc/self/status, in KiB.
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Reading stops when readLine returns nothing, at the end of the file, which gives -1. A line
    // "VmRSS:   5120 kB" yields 5120, the first word after the field name.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

double cpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long residentKiB() { return statusKiB("VmRSS:"); }
long peakKiB() { return statusKiB("VmHWM:"); }

} // namespace process_figures
