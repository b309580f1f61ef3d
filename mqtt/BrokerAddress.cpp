#include "BrokerAddress.h"
#include "SystemCalls.h"

#include <QRegularExpression>

namespace {
constexpr int LongestHostName = 253;
} // namespace

std::optional<BrokerAddress> BrokerAddress::parse(const QString &text, int defaultPort)
{
    BrokerAddress address {text, defaultPort};
    static const QRegularExpression withPort(QStringLiteral("^(\\[[^\\]]+\\]|[^:]+):(\\d{1,5})$"));
    const QRegularExpressionMatch match = withPort.match(text);
    if (match.hasMatch()) {
        address.host = match.captured(1);
        address.port = match.captured(2).toInt();
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    } else if (text.count(QLatin1Char(':')) == 1) {
        return std::nullopt;
    }
    if (address.host.startsWith(QLatin1Char('[')) && address.host.endsWith(QLatin1Char(']'))) {
        address.host = address.host.mid(1, address.host.size() - 2);
        if (!address.host.contains(QLatin1Char(':')))
            return std::nullopt;
    }
    if (!isValidHost(address.host))
        return std::nullopt;
    return address;
}

bool BrokerAddress::isValidHost(const QString &host)
{
    if (host.contains(QLatin1Char(':'))) {
        // A link-local address names its interface after '%'.
        static const QRegularExpression zone(QStringLiteral("%[A-Za-z0-9_.-]{1,15}$"));
        return SystemCalls::isIpv6Address(QString(host).remove(zone));
    }
    const QString name = host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
    if (name.isEmpty() || name.size() > LongestHostName)
        return false;
    static const QRegularExpression label(QStringLiteral("^(?!-)[A-Za-z0-9-]{1,63}(?<!-)$"));
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // No top-level domain is all digits: such a name is meant as an address.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !digits.match(labels.constLast()).hasMatch() || SystemCalls::isIpv4Address(name);
}

QString BrokerAddress::text() const
{
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}
