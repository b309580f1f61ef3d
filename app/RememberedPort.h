#pragma once

#include <platform/PortList.h>

// The port the user had chosen, as the preferences file keeps it: the row
// of the list then, and the port itself where the file names it. The port
// wins over the row: rows shift as adapters come and go.
struct RememberedPort
{
    int row = -1;
    PortEntry port;

    bool knowsPort() const { return !port.systemLocation.isEmpty() || port.hasSerialIdentity(); }
    // The row to select in ports; -1 when the remembered port is not there.
    int rowIn(const QList<PortEntry> &ports) const
    {
        if (knowsPort())
            return PortList::find(ports, port);
        return row >= 0 && row < ports.size() ? row : -1;
    }
};
