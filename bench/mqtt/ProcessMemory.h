#pragma once

#include <QtGlobal>

namespace ProcessMemory {
struct Resident
{
    // VmRSS and VmHWM (its peak) in kB; -1 when unknown.
    qint64 nowKb = -1;
    qint64 peakKb = -1;
};

// From /proc/PID/status.
Resident of(qint64 pid);
} // namespace ProcessMemory
