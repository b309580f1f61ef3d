#include "CtlBroker.h"

#include "Console.h"

#include <topics/TurntableTopics.h>
#include <mqtt/BrokerAddress.h>
#include <brokerport/BrokerPort.h>
#include <mqtt/PasswordFile.h>
#include <platform/PortKinds.h>

#include <QSysInfo>

namespace CtlBroker {

std::optional<QString> install(const CtlOptions &options, Console &console)
{
    const std::optional<BrokerAddress> address = BrokerAddress::parse(options.broker);
    if (!address)
        return QStringLiteral("invalid value '%1' for --broker: expected HOST or HOST:PORT, HOST a host name, an "
                              "IPv4 address or an IPv6 address in brackets")
            .arg(options.broker);
    if (!TurntableTopics::isValidRoot(options.root))
        return QStringLiteral("invalid value '%1' for --root: expected topic levels joined by '/', none empty, "
                              "without + or #, not starting with '$'")
            .arg(options.root);
    if (!TurntableTopics::isValidId(options.port))
        return QStringLiteral("invalid turntable ID '%1' for --port: 1 to 32 of a-z, 0-9, _ and -").arg(options.port);

    BrokerPort::Settings settings;
    settings.broker = *address;
    settings.username = options.username;
    settings.root = options.root;
    settings.program = QStringLiteral("rvc-ctl");
    settings.clientHost = QSysInfo::machineHostName();
    if (!options.passwordFile.isEmpty()) {
        if (options.username.isEmpty())
            return QStringLiteral("--password-file needs --username");
        const PasswordFile::Reading reading = PasswordFile::read(options.passwordFile);
        if (!reading.password)
            return reading.error;
        if (!reading.warning.isEmpty())
            console.error(reading.warning);
        settings.password = *reading.password;
    }

    // The broker's one row: the turntable asked for, by its ID.
    const PortEntry row {options.port, QLatin1String(BrokerPort::Prefix) + options.port};
    PortKinds::add({QLatin1String(BrokerPort::Prefix), [row] { return QList<PortEntry> {row}; },
                    [settings] { return std::make_unique<BrokerPort>(settings); }});
    return std::nullopt;
}

} // namespace CtlBroker
