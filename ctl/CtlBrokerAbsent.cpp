#include "CtlBroker.h"

#include "Console.h"

#include <client/ExitStatus.h>

// This build has no MQTT library: no RVC is reached through a broker.

namespace CtlBroker {

namespace {
QString refusal()
{
    return QStringLiteral("--broker: this rvc-ctl was built without MQTT (libmosquitto)");
}
} // namespace

std::optional<QString> install(const CtlOptions &, Console &)
{
    return refusal();
}

QString portName(const CtlOptions &options)
{
    return options.port;
}

int endSession(const CtlOptions &, Console &console)
{
    console.error(refusal());
    return ExitStatus::Usage;
}

} // namespace CtlBroker
