#pragma once

#include <platform/HostSystem.h>
#include <platform/PortList.h>
#include <platform/SerialPortService.h>

#include <QList>
#include <QString>

#include <optional>

// Which device --port means, and how a port that fails is told: one line
// and the exit status that belongs to the cause.
namespace PortChoice {

struct Problem
{
    int status = 0;
    QString message;
};

// A name from the port list first, so "RVC-simulator", "ttyUSB0" or "COM5"
// work as they read in the list; anything with a slash or a backslash
// ("\\.\COM12") is taken as a device path.
std::optional<PortEntry> resolve(const QString &nameOrPath, const QList<PortEntry> &ports);
// Whether --port names a device rather than a port of the list.
bool isDevicePath(const QString &nameOrPath);

Problem unknownName(const QString &name);
// The way to get access is told where it is known: Linux's dialout group.
Problem openFailed(const QString &port, const PortOpenFailure &failure, HostSystem system = thisHostSystem());
// reason: why, where the far end said so.
Problem lost(const QString &port, const QString &reason = {});

} // namespace PortChoice
