/*
 * Builds BridgeOptions from the arguments and refuses at the first bad value, with a message that
 * names it. A first parser that knows only --config finds the config file. The file's lines become
 * arguments placed between the program name and the rest of the command line, and the full parser
 * then reads the merged list. CommandLine::stopsEarly sees that list before anything is checked,
 * and its result, when it gives one, is returned unchanged. Each option is then read in turn: a
 * broker and at least one turntable are required, and warnings such as the password file's are
 * returned with a running result.
 */
#include "BridgeCommandLine.h"

#include <client/WaitSeconds.h>
#include <mqtt/BrokerAddress.h>
#include <mqtt/PasswordFile.h>
#include <topics/TurntableTopics.h>

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <optional>

namespace BridgeCommandLine {

namespace {

// Nobody writes a config file this long; a larger one is not one.
constexpr qint64 MaxConfigBytes = 1 << 20;
// Hex digits of the machine's tag in the default client ID.
constexpr int MachineTagLength = 8;

// Holds the full parser and every option, so the same option objects used to add them are the ones
// later asked with isSet and value.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help = CommandLine::helpOption();
    QCommandLineOption broker {QStringLiteral("broker"),
                               QStringLiteral("The MQTT broker, HOST or HOST:PORT: a host name, an IPv4 "
                                              "address or an IPv6 address in brackets; port 1883 by default, "
                                              "8883 with --cafile."),
                               QStringLiteral("host[:port]")};
    QCommandLineOption turntable {QStringLiteral("turntable"),
                                  QStringLiteral("Serve the RVC on PORT (a name from 'rvc-ctl ports' or a device "
                                                 "path) under ID ([a-z0-9_-], 1 to 32 characters). Repeat for more."),
                                  QStringLiteral("ID=PORT")};
    QCommandLineOption channel {QStringLiteral("channel"),
                                QStringLiteral("Prefix before every track/turnout and track/sensor topic: empty "
                                               "(the default) or ending in '/', such as '/trains/' of older "
                                               "set-ups."),
                                QStringLiteral("prefix")};
    QCommandLineOption root {QStringLiteral("root"),
                             QStringLiteral("Root of the bridge's own topics, one or more levels "
                                            "without '/' at either end (default rvc)."),
                             QStringLiteral("name")};
    QCommandLineOption username {QStringLiteral("username"), QStringLiteral("User name at the broker."),
                                 QStringLiteral("name")};
    QCommandLineOption passwordFile {QStringLiteral("password-file"),
                                     QStringLiteral("File whose first line is the password at the broker; "
                                                    "only its owner should be able to read it."),
                                     QStringLiteral("file")};
    QCommandLineOption caFile {QStringLiteral("cafile"),
                               QStringLiteral("Certificate authority file: talk to the broker over TLS."),
                               QStringLiteral("file")};
    QCommandLineOption clientId {QStringLiteral("client-id"),
                                 QStringLiteral("Client ID at the broker; each turntable adds -ID "
                                                "(default rvc-mqtt-ID- and random digits, new on every start and "
                                                "after another client took it over)."),
                                 QStringLiteral("id")};
    QCommandLineOption timeout {QStringLiteral("timeout"),
                                QStringLiteral("Longest wait for each answer of the RVC in seconds (default 2)."),
                                QStringLiteral("seconds")};
    QCommandLineOption discoveryPrefix {QStringLiteral("discovery-prefix"),
                                        QStringLiteral("Announce the turntables to Home Assistant's MQTT discovery "
                                                       "under this prefix (default homeassistant)."),
                                        QStringLiteral("prefix")};
    QCommandLineOption noDiscovery {QStringLiteral("no-discovery"),
                                    QStringLiteral("Do not announce the turntables to Home Assistant.")};
    QCommandLineOption log {QStringLiteral("log"),
                            QStringLiteral("Also write what is logged to FILE, appended, each line with its time."),
                            QStringLiteral("file")};
    QCommandLineOption config {QStringLiteral("config"),
                               QStringLiteral("Read these options from FILE, one 'key value' a line; '#' starts "
                                              "a comment at the start of a line or after a space. The command "
                                              "line wins."),
                               QStringLiteral("file")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Puts RVC turntables on the layout network: serves each one's state and commands on an MQTT\n"
            "broker, under ROOT/ID/... and as track/turnout and track/sensor topics for layout software."));
        // With this mode, "-broker host" reads as "--broker host" rather than as a run of
        // single-letter options.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Help comes first and config last, with the settings between. Help and config stay out of
        // settings, so a config file can set neither, and "config" inside a file is an unknown
        // setting.
        parser.addOptions(QList<QCommandLineOption> {help} + settings() + QList<QCommandLineOption> {config});
    }

    // What a config file may set: every option but help and config itself.
    QList<QCommandLineOption> settings() const
    {
        return {broker,   turntable, channel,         root,       username, passwordFile, caFile,
                clientId, timeout,   discoveryPrefix, noDiscovery, log};
    }
    // The settings that take a value, or none (a switch, alone on its line).
    QStringList settingNames(bool switches) const
    {
        QStringList names;
        for (const QCommandLineOption &option : settings()) {
            // An option without a value name takes no value. With switches true this collects
            // no-discovery; with false it collects every other setting, each by the single name it
            // was given.
            if (option.valueName().isEmpty() == switches)
                names.append(option.names().constFirst());
        }
        return names;
    }
};

// Shorthand for Result::refusal, through which every rejected value below is returned.
constexpr auto failure = &Result::refusal;

// The config file's lines as command-line arguments.
std::optional<QStringList> configArguments(const QString &path, const QStringList &keys, const QStringList &switches,
                                           QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read the config file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The size is checked only once the file is open; an unreadable path fails above with the
    // system's error text.
    if (file.size() > MaxConfigBytes) {
        *error = QStringLiteral("the config file %1 is too large to be one").arg(path);
        return std::nullopt;
    }
    QStringList arguments;
    int number = 0;
    // Lines are numbered from 1, counting blank and comment lines, so an error's number matches
    // the file's own line. A trailing carriage return is removed later by trimmed.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        // A '#' inside a value, as in a password, is no comment; one after a
        // space is.
        static const QRegularExpression trailingComment(QStringLiteral("\\s+#.*$"));
        // Example: "password-file /etc/rvc#1  # mine" keeps "/etc/rvc#1" and drops "  # mine".
        QString line = QString::fromUtf8(raw).remove(trailingComment).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A switch alone on its line becomes "--no-discovery" with no value after it.
        if (switches.contains(line)) {
            arguments << QStringLiteral("--") + line;
            continue;
        }
        // The key is lowercase letters and hyphens, followed either by '=' with optional spaces or
        // by at least one space. "broker=localhost" and "broker localhost" both match; "Broker
        // localhost" and a bare "broker" do not.
        static const QRegularExpression keyValue(QStringLiteral("^([a-z-]+)\\s*(?:=\\s*|\\s+)(.*)$"));
        const QRegularExpressionMatch match = keyValue.match(line);
        // Without a match, the whole line is reported as the key, so the message quotes what was
        // written.
        const QString key = match.hasMatch() ? match.captured(1) : line;
        // Checked before the unknown-key test, so "no-discovery yes" gets the message that fits
        // it.
        if (switches.contains(key)) {
            *error = QStringLiteral("%1:%2: '%3' takes no value").arg(path).arg(number).arg(key);
            return std::nullopt;
        }
        if (!match.hasMatch() || !keys.contains(key)) {
            *error = QStringLiteral("%1:%2: unknown setting '%3'").arg(path).arg(number).arg(key);
            return std::nullopt;
        }
        // The value stays a single argument even with spaces inside it, because it never passes
        // through a shell.
        arguments << QStringLiteral("--") + key << match.captured(2).trimmed();
    }
    return arguments;
}

bool hasWildcardOrNul(const QString &text)
{
    // '+' and '#' are MQTT wildcards, and MQTT does not allow NUL in a topic name.
    return text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('#')) || text.contains(QChar(0));
}

// Topics starting with '$' are the broker's own, where clients may not
// publish.
bool validChannel(const QString &channel)
{
    // Example: "" and "/trains/" pass, "trains" lacks the ending '/', and "$SYS/" belongs to the
    // broker.
    return channel.isEmpty()
        || (channel.endsWith(QLatin1Char('/')) && !channel.startsWith(QLatin1Char('$')) && !hasWildcardOrNul(channel));
}

QString topicLevelsRefusal(const QCommandLineOption &option, const QString &value)
{
    return CommandLine::invalidValue(value, option.names().constFirst(),
                                     QStringLiteral("topic levels joined by '/', none empty, without + or #, not "
                                                    "starting with '$'"));
}

// Stays the same on every start on this machine, and differs on a machine
// of the same name, so Home Assistant keeps each turntable's device. Hashed,
// so the machine's own ID is not published.
QString machineTag()
{
    // An empty ID falls back to a random one, so on such a machine the tag, and the device it
    // names, changes on every start.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty()) {
        const quint64 random = QRandomGenerator::system()->generate64();
        id = QByteArray::number(random);
    }
    // The tag is the first MachineTagLength hex digits of the ID's SHA-256.
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(MachineTagLength));
}

} // namespace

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
        // Its result is not checked. It only collects the --config values, and every other option
        // is left for the full parser to judge.
        peek.parse(arguments);
        const QStringList files = peek.values(p.config);
        if (files.size() > 1)
            return failure(QStringLiteral("--config given more than once"));
        if (files.size() == 1) {
            QString error;
            const std::optional<QStringList> fromFile
                = configArguments(files.first(), p.settingNames(false), p.settingNames(true), &error);
            if (!fromFile)
                return failure(error);
            // Example: with "rvc-mqtt --config f --broker b" and "broker a" in f, the merged list
            // is "rvc-mqtt --broker a --config f --broker b". value then returns the last broker,
            // b, while values, used for --turntable, keeps every entry.
            all = QStringList {arguments.value(0)} + *fromFile + arguments.mid(1);
        }
    }

    // This runs on the merged list, so options from the file count here too.
    if (auto early = CommandLine::stopsEarly<BridgeOptions>(p.parser, p.help, all))
        return *early;

    BridgeOptions options;
    QStringList warnings;
    // The CA file is read before the broker because it chooses the broker's default port.
    options.caFile = p.parser.value(p.caFile);
    options.logFile = p.parser.value(p.log);
    if (!p.parser.isSet(p.broker))
        return failure(QStringLiteral("--broker is missing: which MQTT broker?"));
    const QString broker = p.parser.value(p.broker);
    const std::optional<BrokerAddress> address = BrokerAddress::parse(
        broker, options.caFile.isEmpty() ? BrokerAddress::PlainPort : BrokerAddress::TlsPort);
    if (!address)
        return failure(CommandLine::invalidValue(broker, p.broker.names().constFirst(),
                                                 QStringLiteral("HOST or HOST:PORT, HOST a host name, an IPv4 "
                                                                "address or an IPv6 address in brackets")));
    options.host = address->host;
    options.port = address->port;

    QSet<QString> ids;
    QSet<QString> ports;
    for (const QString &entry : p.parser.values(p.turntable)) {
        // The first '=' splits the entry, so the port may itself hold '='. With no '=', left(-1)
        // gives the whole entry, which is refused just after.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString id = entry.left(equals);
        const QString port = equals < 0 ? QString() : entry.mid(equals + 1);
        if (equals < 0 || port.isEmpty())
            return failure(
                CommandLine::invalidValue(entry, p.turntable.names().constFirst(), QStringLiteral("ID=PORT")));
        if (!TurntableTopics::isValidId(id))
            return failure(QStringLiteral("invalid turntable ID '%1': use 1 to 32 of a-z, 0-9, _ and -").arg(id));
        // Two turntables may share neither an ID, which becomes part of their topic names, nor a
        // port.
        if (ids.contains(id))
            return failure(QStringLiteral("turntable ID '%1' given twice").arg(id));
        if (ports.contains(port))
            return failure(QStringLiteral("port '%1' given to two turntables").arg(port));
        ids.insert(id);
        ports.insert(port);
        // Turntables keep the order they were given, those from the file before those from the
        // command line.
        options.turntables.append({id, port});
    }
    if (options.turntables.isEmpty())
        return failure(QStringLiteral("no --turntable ID=PORT given: which RVC?"));

    // When these are not given, the BridgeOptions defaults stay and are validated like a given
    // value.
    if (p.parser.isSet(p.channel))
        options.channel = p.parser.value(p.channel);
    if (p.parser.isSet(p.root))
        options.root = p.parser.value(p.root);
    if (!validChannel(options.channel))
        return failure(QStringLiteral("invalid value '%1' for --channel: empty, or ending in '/' (such as '/trains/'), "
                                      "not starting with '$', without + or #")
                           .arg(options.channel));
    if (!TurntableTopics::isValidRoot(options.root))
        return failure(topicLevelsRefusal(p.root, options.root));
    options.discovery = !p.parser.isSet(p.noDiscovery);
    if (p.parser.isSet(p.discoveryPrefix))
        options.discoveryPrefix = p.parser.value(p.discoveryPrefix);
    // Checked even with --no-discovery, so a bad prefix is refused either way.
    if (!TurntableTopics::isValidRoot(options.discoveryPrefix))
        return failure(topicLevelsRefusal(p.discoveryPrefix, options.discoveryPrefix));

    options.username = p.parser.value(p.username);
    if (p.parser.isSet(p.passwordFile)) {
        // The password file is read, and its errors reported, before a missing user name is.
        const PasswordFile::Reading reading = PasswordFile::read(p.parser.value(p.passwordFile));
        if (!reading.password)
            return failure(reading.error);
        if (!reading.warning.isEmpty())
            warnings.append(reading.warning);
        options.password = *reading.password;
        if (options.username.isEmpty())
            return failure(QStringLiteral("--password-file needs --username"));
    }
    // The file is opened only to test that it can be read; the temporary QFile closes when the
    // statement ends.
    if (!options.caFile.isEmpty() && !QFile(options.caFile).open(QIODevice::ReadOnly))
        return failure(QStringLiteral("cannot read the certificate authority file %1").arg(options.caFile));

    // None given: the broker client makes one nobody can guess.
    options.clientId = p.parser.value(p.clientId);
    // Computed on every run, whether or not a client ID was given.
    options.machineTag = machineTag();
    if (p.parser.isSet(p.timeout)) {
        const QString text = p.parser.value(p.timeout);
        // WaitSeconds::parse judges the value; a refusal names the option as timeout.
        const std::optional<double> value = WaitSeconds::parse(text);
        if (!value)
            return failure(WaitSeconds::refusal(text, QStringLiteral("timeout")));
        options.timeoutSeconds = *value;
    }
    return {Outcome::Run, options, {}, warnings};
}

} // namespace BridgeCommandLine
