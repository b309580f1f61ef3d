#include "BridgeCommandLine.h"

#include <client/WaitSeconds.h>

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <optional>

namespace BridgeCommandLine {

namespace {

constexpr int PlainPort = 1883;
constexpr int TlsPort = 8883;
// Nobody writes a config file this long; a larger one is not one.
constexpr qint64 MaxConfigBytes = 1 << 20;

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption broker {QStringLiteral("broker"),
                               QStringLiteral("The MQTT broker, HOST or HOST:PORT (port 1883, or 8883 with --cafile)."),
                               QStringLiteral("host[:port]")};
    QCommandLineOption turntable {QStringLiteral("turntable"),
                                  QStringLiteral("Serve the RVC on PORT (a name from 'rvc-ctl ports' or a device "
                                                 "path) under ID ([a-z0-9_-], 1 to 32 characters). Repeat for more."),
                                  QStringLiteral("ID=PORT")};
    QCommandLineOption channel {QStringLiteral("channel"),
                                QStringLiteral("Prefix before every track/turnout and track/sensor topic "
                                               "(default empty; 'trains/' for older set-ups)."),
                                QStringLiteral("prefix")};
    QCommandLineOption root {QStringLiteral("root"), QStringLiteral("Root of the bridge's own topics (default rvc)."),
                             QStringLiteral("name")};
    QCommandLineOption username {QStringLiteral("username"), QStringLiteral("User name at the broker."),
                                 QStringLiteral("name")};
    QCommandLineOption passwordFile {QStringLiteral("password-file"),
                                     QStringLiteral("File whose first line is the password at the broker."),
                                     QStringLiteral("file")};
    QCommandLineOption caFile {QStringLiteral("cafile"),
                               QStringLiteral("Certificate authority file: talk to the broker over TLS."),
                               QStringLiteral("file")};
    QCommandLineOption clientId {QStringLiteral("client-id"),
                                 QStringLiteral("Client ID at the broker; each turntable adds -ID "
                                                "(default rvc-mqtt-HOSTNAME)."),
                                 QStringLiteral("id")};
    QCommandLineOption timeout {QStringLiteral("timeout"),
                                QStringLiteral("Longest wait for each answer of the RVC in seconds (default 2)."),
                                QStringLiteral("seconds")};
    QCommandLineOption config {QStringLiteral("config"),
                               QStringLiteral("Read these options from FILE, one 'key value' a line (a line that "
                                              "starts with '#' is a comment); the command line wins."),
                               QStringLiteral("file")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Puts RVC turntables on the layout network: serves each one's state and commands on an MQTT\n"
            "broker, under ROOT/ID/... and as track/turnout and track/sensor topics for layout software."));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(QList<QCommandLineOption> {help} + settings() + QList<QCommandLineOption> {config});
    }

    // What a config file may set: every option but help and config itself.
    QList<QCommandLineOption> settings() const
    {
        return {broker, turntable, channel, root, username, passwordFile, caFile, clientId, timeout};
    }
    QStringList settingNames() const
    {
        QStringList names;
        for (const QCommandLineOption &option : settings())
            names.append(option.names().constFirst());
        return names;
    }
};

Result failure(const QString &message)
{
    return {Outcome::Error, {}, message};
}

// The config file's lines as command-line arguments.
std::optional<QStringList> configArguments(const QString &path, const QStringList &keys, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read the config file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > MaxConfigBytes) {
        *error = QStringLiteral("the config file %1 is too large to be one").arg(path);
        return std::nullopt;
    }
    QStringList arguments;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        static const QRegularExpression keyValue(QStringLiteral("^([a-z-]+)\\s*(?:=\\s*|\\s+)(.*)$"));
        const QRegularExpressionMatch match = keyValue.match(line);
        const QString key = match.hasMatch() ? match.captured(1) : line;
        if (!match.hasMatch() || !keys.contains(key)) {
            *error = QStringLiteral("%1:%2: unknown setting '%3'").arg(path).arg(number).arg(key);
            return std::nullopt;
        }
        arguments << QStringLiteral("--") + key << match.captured(2).trimmed();
    }
    return arguments;
}

bool validTopicPart(const QString &text)
{
    return !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char('#')) && !text.contains(QChar(0));
}

bool readBroker(const QString &text, bool tls, BridgeOptions &options)
{
    QString host = text;
    int port = tls ? TlsPort : PlainPort;
    static const QRegularExpression withPort(QStringLiteral("^(\\[[^\\]]+\\]|[^:]+):(\\d{1,5})$"));
    const QRegularExpressionMatch match = withPort.match(text);
    if (match.hasMatch()) {
        host = match.captured(1);
        port = match.captured(2).toInt();
        if (port < 1 || port > 65535)
            return false;
    } else if (text.count(QLatin1Char(':')) == 1) {
        return false;
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        return false;
    options.host = host;
    options.port = port;
    return true;
}

} // namespace

bool isValidId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]{1,32}$"));
    return pattern.match(id).hasMatch();
}

Result parse(const QStringList &arguments)
{
    Parser p;
    QStringList all = arguments;
    {
        // The config file is read first, so the rest of the command line
        // comes after it and wins.
        QCommandLineParser peek;
        peek.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        peek.addOptions({p.config});
        peek.parse(arguments);
        const QStringList files = peek.values(p.config);
        if (files.size() > 1)
            return failure(QStringLiteral("--config given more than once"));
        if (files.size() == 1) {
            QString error;
            const std::optional<QStringList> fromFile = configArguments(files.first(), p.settingNames(), &error);
            if (!fromFile)
                return failure(error);
            all = QStringList {arguments.value(0)} + *fromFile + arguments.mid(1);
        }
    }

    if (!p.parser.parse(all))
        return failure(p.parser.errorText());
    if (p.parser.isSet(p.help))
        return {Outcome::Help, {}, p.parser.helpText()};
    if (!p.parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument '%1'").arg(p.parser.positionalArguments().first()));

    BridgeOptions options;
    options.caFile = p.parser.value(p.caFile);
    if (!p.parser.isSet(p.broker))
        return failure(QStringLiteral("--broker is missing: which MQTT broker?"));
    const QString broker = p.parser.value(p.broker);
    if (!readBroker(broker, !options.caFile.isEmpty(), options))
        return failure(QStringLiteral("invalid value '%1' for --broker: expected HOST or HOST:PORT").arg(broker));

    QSet<QString> ids;
    QSet<QString> ports;
    for (const QString &entry : p.parser.values(p.turntable)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString id = entry.left(equals);
        const QString port = equals < 0 ? QString() : entry.mid(equals + 1);
        if (equals < 0 || port.isEmpty())
            return failure(QStringLiteral("invalid value '%1' for --turntable: expected ID=PORT").arg(entry));
        if (!isValidId(id))
            return failure(QStringLiteral("invalid turntable ID '%1': use 1 to 32 of a-z, 0-9, _ and -").arg(id));
        if (ids.contains(id))
            return failure(QStringLiteral("turntable ID '%1' given twice").arg(id));
        if (ports.contains(port))
            return failure(QStringLiteral("port '%1' given to two turntables").arg(port));
        ids.insert(id);
        ports.insert(port);
        options.turntables.append({id, port});
    }
    if (options.turntables.isEmpty())
        return failure(QStringLiteral("no --turntable ID=PORT given: which RVC?"));

    if (p.parser.isSet(p.channel))
        options.channel = p.parser.value(p.channel);
    if (p.parser.isSet(p.root))
        options.root = p.parser.value(p.root);
    if (!validTopicPart(options.channel))
        return failure(QStringLiteral("invalid value '%1' for --channel: no + or #").arg(options.channel));
    if (options.root.isEmpty() || !validTopicPart(options.root))
        return failure(QStringLiteral("invalid value '%1' for --root: a name without + or #").arg(options.root));

    options.username = p.parser.value(p.username);
    if (p.parser.isSet(p.passwordFile)) {
        const QString path = p.parser.value(p.passwordFile);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failure(QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
        const QByteArray line = file.readLine(4096);
        options.password = QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (options.username.isEmpty())
            return failure(QStringLiteral("--password-file needs --username"));
    }
    if (!options.caFile.isEmpty() && !QFile(options.caFile).open(QIODevice::ReadOnly))
        return failure(QStringLiteral("cannot read the certificate authority file %1").arg(options.caFile));

    options.clientId = p.parser.isSet(p.clientId) ? p.parser.value(p.clientId)
                                                  : QStringLiteral("rvc-mqtt-") + QSysInfo::machineHostName();
    if (p.parser.isSet(p.timeout)) {
        const QString text = p.parser.value(p.timeout);
        const std::optional<double> value = WaitSeconds::parse(text);
        if (!value)
            return failure(WaitSeconds::refusal(text, QStringLiteral("timeout")));
        options.timeoutSeconds = *value;
    }
    return {Outcome::Run, options, {}};
}

} // namespace BridgeCommandLine
