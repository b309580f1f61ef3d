#pragma once

#include <platform/HostSystem.h>
#include <platform/SerialPortService.h>

#include <QString>

// The detail under the fixed Dutch message that the serial port cannot be
// opened: what went wrong, in the chosen language. A language without
// captions gets the Dutch of the message itself.
namespace PortOpenDetail {

// The port chosen in the list has gone since the list was filled.
QString portGone(int taal);

// "<device>: <reason>", on Linux for a lacking permission followed by the
// way to get it; for an RVC on the network the row's name and why the
// broker or the bridge would not let it open, a broker not reached followed
// by the port's own reason (TLS's among them). Windows refuses a port that
// another program holds as "access denied", and that is what it says there.
QString openFailed(const QString &systemLocation, const PortOpenFailure &failure, int taal,
                   HostSystem system = thisHostSystem());

} // namespace PortOpenDetail
