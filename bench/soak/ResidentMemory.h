#pragma once

#include <QtGlobal>

namespace ResidentMemory {
// VmRSS of this process in kB, from /proc/self/status; -1 when unknown.
qint64 kilobytes();
} // namespace ResidentMemory
