#pragma once

#include "BridgeOptions.h"

#include <commandline/CommandLine.h>

#include <QString>
#include <QStringList>

// Reads rvc-mqtt's command line, and the config file it names, which takes
// the same keys one a line ("broker localhost:1883", "turntable tt1=ttyUSB0").
// The command line comes after the file, so its values win; turntables
// from both are served.
namespace BridgeCommandLine {

using Outcome = CommandLine::Outcome;
using Result = CommandLine::Reading<BridgeOptions>;

Result parse(const QStringList &arguments);

} // namespace BridgeCommandLine
