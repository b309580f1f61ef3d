/*
 * Reads a process's current and peak resident memory from the kernel's status file; a field that
 * is missing or does not parse stays at -1.
 */
#include "ProcessMemory.h"

#include <QFile>

namespace {
qint64 kilobytesOf(const QByteArray &line)
{
    // "VmRSS:	    9876 kB"
    bool ok = false;
    // Takes the first space-separated word after the colon, "9876" in the example; trimmed() also
    // drops the tab.
    const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong(&ok);
    return ok ? value : -1;
}
} // namespace

ProcessMemory::Resident ProcessMemory::of(qint64 pid)
{
    Resident resident;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return resident;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            resident.nowKb = kilobytesOf(line);
        else if (line.startsWith("VmHWM:"))
            resident.peakKb = kilobytesOf(line);
    }
    return resident;
}
