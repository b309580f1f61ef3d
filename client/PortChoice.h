#pragma once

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

// A name from the port list first, so "RVC-simulator" or "ttyUSB0" work as
// they read in the list; anything with a slash is taken as a device path.
std::optional<PortEntry> resolve(const QString &nameOrPath, const QList<PortEntry> &ports);

Problem unknownName(const QString &name);
Problem openFailed(const QString &port, const PortOpenFailure &failure);
Problem lost(const QString &port);

} // namespace PortChoice
