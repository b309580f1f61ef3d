#pragma once

#include <QList>
#include <QString>

// One row of the port selector: what the user sees and what gets opened.
struct PortEntry
{
    QString name;
    QString systemLocation;

    friend bool operator==(const PortEntry &, const PortEntry &) = default;
};

namespace PortList {
// Folder where programs such as the simulator register virtual ports as
// symbolic links: <runtime>/rvc-config/ports/<name> -> device.
QString virtualPortFolder();
// The system's serial ports in the platform's order, then the virtual ports
// whose target exists, in name order.
QList<PortEntry> availablePorts();
QList<PortEntry> virtualPorts();
} // namespace PortList
