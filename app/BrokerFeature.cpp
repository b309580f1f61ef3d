#include "BrokerFeature.h"

#include "BrokerAccess.h"
#include "WindowMain.h"

#include <mqtt/BrokerAddress.h>

#include <QCommandLineParser>

namespace {
const QString BrokerOption = QStringLiteral("broker");
} // namespace

void BrokerFeature::addOptions(QCommandLineParser &parser)
{
    parser.addOption({BrokerOption,
                      QStringLiteral("List the turntables served on this MQTT broker for this start, instead of the "
                                     "broker set in the program (which stays as it is, with its user and TLS): "
                                     "HOST or HOST:PORT, port 1883 by default, 8883 with TLS."),
                      QStringLiteral("host[:port]")});
}

std::optional<BrokerFeature::StartOptions> BrokerFeature::readOptions(const QCommandLineParser &parser, QString *error)
{
    StartOptions options;
    if (!parser.isSet(BrokerOption))
        return options;
    const QString value = parser.value(BrokerOption);
    const std::optional<BrokerAddress> address = BrokerAddress::parse(value, 0);
    if (!address) {
        *error = QStringLiteral("invalid value '%1' for --broker: expected HOST or HOST:PORT, HOST a host name, an "
                                "IPv4 address or an IPv6 address in brackets")
                     .arg(value);
        return std::nullopt;
    }
    options.host = address->host;
    options.port = address->port;
    return options;
}

void BrokerFeature::install(WindowMain &window, const StartOptions &options)
{
    BrokerSettings inEffect = window.rememberedBroker();
    if (!options.host.isEmpty()) {
        inEffect.host = options.host;
        inEffect.port = options.port != 0 ? options.port : inEffect.usualPort();
    }
    new BrokerAccess(window, inEffect);
}
