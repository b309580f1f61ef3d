#pragma once

#include "CtlOptions.h"

#include <QString>

#include <optional>

class Console;

// rvc-ctl's way to an RVC that rvc-mqtt holds: with --broker, --port names
// a turntable the broker serves, and its port opens a configuration session
// through the bridge. A build with MQTT has it (CtlBroker.cpp); one without
// says it cannot (CtlBrokerAbsent.cpp), and nothing else in rvc-ctl asks
// which build it is.
namespace CtlBroker {

// Reads the broker's options and offers the port of the turntable --port
// names, as the port kind "broker:". Returns why it cannot; warnings go to
// the console.
std::optional<QString> install(const CtlOptions &options, Console &console);
// The name the turntable's port takes in the port list: its location, so
// a serial port of the same name on this computer never stands in for it.
QString portName(const CtlOptions &options);
// end-session, on the event loop until it is done; returns the exit status.
int endSession(const CtlOptions &options, Console &console);

} // namespace CtlBroker
