#include "CtlBroker.h"

#include "Console.h"
#include "SessionEnd.h"

#include <brokerport/BrokerPort.h>
#include <client/ExitStatus.h>
#include <mqtt/BrokerAddress.h>
#include <mqtt/PasswordFile.h>
#include <platform/PortKinds.h>
#include <topics/TurntableTopics.h>

#include <QEventLoop>
#include <QFile>
#include <QSysInfo>
#include <QTimer>

#include <variant>

namespace CtlBroker {

namespace {

// The files TLS reads, each read once here so that one that cannot be is
// told by its name and role rather than as a failed handshake.
std::optional<QString> unreadableTlsFile(const CtlOptions &options)
{
    const struct
    {
        const QString &path;
        const char *role;
    } files[] = {{options.caFile, "certificate authority file"},
                 {options.certFile, "client certificate file"},
                 {options.keyFile, "private key file"}};
    for (const auto &file : files) {
        QFile reader(file.path);
        if (!file.path.isEmpty() && !reader.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read the %1 %2: %3")
                .arg(QLatin1String(file.role), file.path, reader.errorString());
    }
    return std::nullopt;
}

// BrokerPort's settings as the command line gives them, or why they cannot
// be had.
std::variant<BrokerPort::Settings, QString> settingsFrom(const CtlOptions &options, Console &console)
{
    const std::optional<BrokerAddress> address
        = BrokerAddress::parse(options.broker, options.tls ? BrokerAddress::TlsPort : BrokerAddress::PlainPort);
    if (!address)
        return QStringLiteral("invalid value '%1' for --broker: expected HOST or HOST:PORT, HOST a host name, an "
                              "IPv4 address or an IPv6 address in brackets")
            .arg(options.broker);
    if (!TurntableTopics::isValidRoot(options.root))
        return QStringLiteral("invalid value '%1' for --root: expected topic levels joined by '/', none empty, "
                              "without + or #, not starting with '$'")
            .arg(options.root);
    if (!TurntableTopics::isValidId(options.port))
        return QStringLiteral("invalid turntable ID '%1': 1 to 32 of a-z, 0-9, _ and -").arg(options.port);
    if (const std::optional<QString> unreadable = unreadableTlsFile(options))
        return *unreadable;

    BrokerPort::Settings settings;
    settings.broker = *address;
    settings.username = options.username;
    settings.root = options.root;
    settings.tls = options.tls;
    settings.caFile = options.caFile;
    settings.certFile = options.certFile;
    settings.keyFile = options.keyFile;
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
    return settings;
}

} // namespace

std::optional<QString> install(const CtlOptions &options, Console &console)
{
    const std::variant<BrokerPort::Settings, QString> read = settingsFrom(options, console);
    if (const QString *refusal = std::get_if<QString>(&read))
        return *refusal;
    const BrokerPort::Settings settings = std::get<BrokerPort::Settings>(read);

    // The broker's one row: the turntable asked for.
    const PortEntry row {portName(options), QLatin1String(BrokerPort::Prefix) + options.port};
    PortKinds::add({QLatin1String(BrokerPort::Prefix), [row] { return QList<PortEntry> {row}; },
                    [settings] { return std::make_unique<BrokerPort>(settings); }});
    return std::nullopt;
}

QString portName(const CtlOptions &options)
{
    return QLatin1String(BrokerPort::Prefix) + options.port;
}

int endSession(const CtlOptions &options, Console &console)
{
    const std::variant<BrokerPort::Settings, QString> read = settingsFrom(options, console);
    if (const QString *refusal = std::get_if<QString>(&read)) {
        console.error(*refusal);
        return ExitStatus::Usage;
    }
    SessionEnd ending(std::get<BrokerPort::Settings>(read), options.port, console);
    int result = ExitStatus::Ok;
    QEventLoop loop;
    QObject::connect(&ending, &SessionEnd::finished, &loop, [&result, &loop](int status) {
        result = status;
        loop.quit();
    });
    // Started from inside the loop, so that even a broker refused at once
    // finishes a loop that is running.
    QTimer::singleShot(0, &ending, [&ending] { ending.start(); });
    loop.exec();
    return result;
}

} // namespace CtlBroker
