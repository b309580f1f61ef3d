#include "CtlCommandLine.h"

#include <client/PortChoice.h>
#include <client/WaitSeconds.h>

#include <QCommandLineParser>
#include <QList>

#include <algorithm>
#include <optional>

namespace {

using Command = CtlOptions::Command;

struct CommandEntry
{
    Command command;
    QStringList words;
    // Names of the positional arguments after the words; "[NAME]" may be
    // left out.
    QStringList arguments;
    QStringList options;
    QString summary;
    QString description;
};

const QList<CommandEntry> &commands()
{
    static const QList<CommandEntry> entries {
        {Command::Ports,
         {"ports"},
         {},
         {},
         "List the serial ports.",
         "Lists the serial ports as the port list of RVC-Config shows them: the system's ports first,\n"
         "then virtual ones such as rvc-sim's, then the simulated RVC built into rvc-ctl (RVC-simulator,\n"
         "unless a port of that name is listed already; RVC_SIMULATOR_OPTIONS gives it rvc-sim's\n"
         "options). Each line holds the name, the device, and what the system calls the device where\n"
         "it says."},
        {Command::Status,
         {"status"},
         {},
         {},
         "Print position, motor status and emergency stop.",
         "Asks the RVC for its status and prints the bridge position, the motor status and whether\n"
         "an emergency stop holds the bridge."},
        {Command::Version,
         {"version"},
         {},
         {},
         "Print the RVC's firmware version.",
         "Asks the RVC for its firmware version and prints it as the settings window shows it."},
        {Command::Turn,
         {"turn"},
         {"N"},
         {"left", "right", "wait"},
         "Turn the bridge to position N (1..48).",
         "Turns the bridge to position N (1..48), to the right unless --left is given."},
        {Command::HalfTurn,
         {"half-turn"},
         {},
         {"left", "right", "wait"},
         "Turn the bridge half a revolution.",
         "Asks the RVC where the bridge stands and turns it 24 positions on, to the right unless\n"
         "--left is given."},
        {Command::Stop,
         {"stop"},
         {},
         {},
         "Stop the bridge at the next position.",
         "Asks the RVC to stop the bridge at the next position it reaches."},
        {Command::Emergency,
         {"emergency"},
         {},
         {},
         "Emergency stop: halt the bridge at once.",
         "Sends the emergency stop: the RVC halts the bridge at once and carries out no turn until\n"
         "the stop is released."},
        {Command::Release,
         {"release"},
         {},
         {},
         "Release the emergency stop.",
         "Releases an emergency stop, so the RVC carries out turns again."},
        {Command::SettingsGet,
         {"settings", "get"},
         {},
         {"json"},
         "Print the thirteen settings.",
         "Reads the thirteen settings and the firmware version from the RVC and prints each setting\n"
         "by the name and text the settings window shows, with its wire value. With --json the\n"
         "output is what 'settings save' writes."},
        {Command::SettingsSave,
         {"settings", "save"},
         {"FILE"},
         {},
         "Save the settings to a JSON file.",
         "Reads the thirteen settings and the firmware version from the RVC and writes them to FILE\n"
         "as JSON. The file is replaced only once it is complete."},
        {Command::SettingsLoad,
         {"settings", "load"},
         {"FILE"},
         {"dry-run"},
         "Write the settings of a JSON file to the RVC.",
         "Checks every setting of FILE against its range first and sends nothing when anything is\n"
         "wrong. Then keeps the minimum speed at or below the maximum speed, writes both settings\n"
         "blocks, reads them back and reports any setting that differs."},
        {Command::SensorTest,
         {"sensortest"},
         {},
         {"json"},
         "Test the sensors in one revolution.",
         "Turns the bridge one revolution to the right, as the sensor test window does, and prints\n"
         "which positions reported and which did not. Exits with 1 when any did not."},
        {Command::EndSession,
         {"end-session"},
         {"[ID]"},
         {},
         "End the configuration session that holds a turntable.",
         "As the layout's operator, ends whatever configuration session holds turntable ID (or the one\n"
         "--port names) on the broker, and waits until rvc-mqtt has taken the RVC back. Opens no\n"
         "session of its own; needs --broker, and a user the broker lets end sessions."},
    };
    return entries;
}

const QString ExitStatusText
    = QStringLiteral("Exit status:\n"
                     "  0   done\n"
                     "  1   the RVC did not do what was asked: positions without a report, settings that read\n"
                     "      back differently, a bridge that stands short of its target\n"
                     "  2   wrong command line\n"
                     "  3   the port does not exist, or no rvc-mqtt serves the turntable on the broker\n"
                     "  4   the port is busy: another program uses it, or another configuration session holds\n"
                     "      the RVC on the broker\n"
                     "  5   no permission to open the port, or the broker refuses the user what it asked\n"
                     "  6   the port would not open for another reason, or went away; the broker cannot be\n"
                     "      reached, or TLS with it failed\n"
                     "  7   no answer from the RVC within the timeout\n"
                     "  8   the file cannot be read or written\n"
                     "  9   the file is not valid JSON\n"
                     "  10  the file was refused: a setting is missing, unknown or out of its range\n");

// Built afresh for every use, so parsing and help always agree.
struct Options
{
    QCommandLineOption help = CommandLine::helpOption();
    QCommandLineOption port {QStringLiteral("port"),
                             QStringLiteral("The RVC's port: a name from 'rvc-ctl ports' or a device path; with "
                                            "--broker, always the turntable's ID."),
                             QStringLiteral("name|path|id")};
    QCommandLineOption broker {QStringLiteral("broker"),
                               QStringLiteral("Reach the RVC through rvc-mqtt on this MQTT broker, HOST or "
                                              "HOST:PORT (port 1883 by default, 8883 with TLS)."),
                               QStringLiteral("host[:port]")};
    QCommandLineOption username {QStringLiteral("username"), QStringLiteral("User name at the broker."),
                                 QStringLiteral("name")};
    QCommandLineOption passwordFile {QStringLiteral("password-file"),
                                     QStringLiteral("File whose first line is the password at the broker; needs "
                                                    "--username."),
                                     QStringLiteral("file")};
    QCommandLineOption root {QStringLiteral("root"), QStringLiteral("Root of rvc-mqtt's topics (default: rvc)."),
                             QStringLiteral("name"), QStringLiteral("rvc")};
    QCommandLineOption tls {QStringLiteral("tls"),
                            QStringLiteral("Talk to the broker over TLS, its certificate checked against the "
                                           "system's certificate authorities.")};
    QCommandLineOption caFile {QStringLiteral("cafile"),
                               QStringLiteral("TLS, the broker's certificate checked against this certificate "
                                              "authority file instead."),
                               QStringLiteral("file")};
    QCommandLineOption certFile {QStringLiteral("cert"),
                                 QStringLiteral("TLS with this certificate of the client's own; needs --key."),
                                 QStringLiteral("file")};
    QCommandLineOption keyFile {QStringLiteral("key"), QStringLiteral("The private key of --cert."),
                                QStringLiteral("file")};
    QCommandLineOption timeout {QStringLiteral("timeout"),
                                QStringLiteral("Longest wait for each answer of the RVC, in seconds (default: 2)."),
                                QStringLiteral("seconds"), QStringLiteral("2")};
    QCommandLineOption turnTimeout {QStringLiteral("turn-timeout"),
                                    QStringLiteral("Longest wait for the next position report while a turn is "
                                                   "followed, in seconds (default: 30)."),
                                    QStringLiteral("seconds"), QStringLiteral("30")};
    QCommandLineOption left {QStringLiteral("left"), QStringLiteral("Turn to the left.")};
    QCommandLineOption right {QStringLiteral("right"), QStringLiteral("Turn to the right (the default).")};
    QCommandLineOption wait {QStringLiteral("wait"),
                             QStringLiteral("Follow the position reports until the bridge stands.")};
    QCommandLineOption json {QStringLiteral("json"), QStringLiteral("Print JSON instead of text.")};
    QCommandLineOption dryRun {QStringLiteral("dry-run"),
                               QStringLiteral("Check the file and show what would be written; send nothing.")};

    QList<QCommandLineOption> global() const
    {
        return {help, port, broker, username, passwordFile, root, tls, caFile, certFile, keyFile, timeout, turnTimeout};
    }
    QList<QCommandLineOption> local() const { return {left, right, wait, json, dryRun}; }
    const QCommandLineOption *localNamed(const QString &name) const
    {
        for (const QCommandLineOption *option : {&left, &right, &wait, &json, &dryRun})
            if (option->names().constFirst() == name)
                return option;
        return nullptr;
    }
};

QString programHelp()
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Drives the RVC turntable controller from a terminal or a script: the same link,\n"
                       "settings and sensor test as RVC-Config, without a window."));
    parser.addOptions(o.global());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do, see below."),
                                 QStringLiteral("command [arguments]"));
    QString text = parser.helpText() + QStringLiteral("\nCommands:\n");
    for (const CommandEntry &entry : commands()) {
        const QString call = (entry.words + entry.arguments).join(QLatin1Char(' '));
        text += QStringLiteral("  %1%2\n").arg(call, -20).arg(entry.summary);
    }
    text += QStringLiteral("\n") + ExitStatusText
        + QStringLiteral("\nRun 'rvc-ctl <command> --help' for the options of a command.\n");
    return text;
}

QString argumentDescription(const QString &argument)
{
    if (argument == QLatin1String("N"))
        return QStringLiteral("Target position, 1..48.");
    if (argument == QLatin1String("[ID]"))
        return QStringLiteral("The turntable's ID on the broker, unless --port gives it.");
    return QStringLiteral("The settings file (JSON).");
}

qsizetype requiredArguments(const CommandEntry &entry)
{
    return std::count_if(entry.arguments.cbegin(), entry.arguments.cend(),
                         [](const QString &argument) { return !argument.startsWith(QLatin1Char('[')); });
}

QString commandHelp(const CommandEntry &entry)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(entry.description);
    parser.addOptions(o.global());
    for (const QString &name : entry.options)
        parser.addOption(*o.localNamed(name));
    parser.addPositionalArgument(entry.words.join(QLatin1Char(' ')), entry.summary);
    for (const QString &argument : entry.arguments) {
        parser.addPositionalArgument(argument, argumentDescription(argument));
    }
    return parser.helpText() + QStringLiteral("\n") + ExitStatusText;
}

QString settingsHelp()
{
    QString text = QStringLiteral("Usage: rvc-ctl [options] settings get|save|load\n\n");
    for (const CommandEntry &entry : commands()) {
        if (entry.words.constFirst() != QLatin1String("settings"))
            continue;
        const QString call = (entry.words + entry.arguments).join(QLatin1Char(' '));
        text += QStringLiteral("  %1%2\n").arg(call, -20).arg(entry.summary);
    }
    return text + QStringLiteral("\nRun 'rvc-ctl settings <get|save|load> --help' for the options of each.\n");
}

const CommandEntry *findCommand(const QStringList &positional)
{
    for (const CommandEntry &entry : commands()) {
        if (positional.size() >= entry.words.size() && positional.first(entry.words.size()) == entry.words)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool CtlCommandLine::needsPort(const CtlOptions &options)
{
    if (options.command == Command::Ports)
        return false;
    return !(options.command == Command::SettingsLoad && options.dryRun);
}

CtlCommandLine::Result CtlCommandLine::parse(const QStringList &arguments)
{
    const auto fail = &Result::refusal;
    const auto help = &Result::help;
    Result result;

    Options o;
    QCommandLineParser parser;
    parser.addOptions(o.global());
    parser.addOptions(o.local());
    if (!parser.parse(arguments))
        return fail(parser.errorText());

    const QStringList positional = parser.positionalArguments();
    const bool helpAsked = parser.isSet(o.help);
    if (positional.isEmpty())
        return helpAsked ? help(programHelp()) : fail(QStringLiteral("no command given"));

    const CommandEntry *entry = findCommand(positional);
    if (!entry) {
        if (positional.constFirst() == QLatin1String("settings")) {
            if (helpAsked || positional.size() == 1)
                return helpAsked ? help(settingsHelp()) : fail(QStringLiteral("settings needs get, save or load"));
            return fail(QStringLiteral("unknown settings command '%1'").arg(positional.at(1)));
        }
        return fail(QStringLiteral("unknown command '%1'").arg(positional.constFirst()));
    }
    if (helpAsked)
        return help(commandHelp(*entry));

    const QString name = entry->words.join(QLatin1Char(' '));
    for (const QCommandLineOption &option : o.local()) {
        const QString optionName = option.names().constFirst();
        if (parser.isSet(option) && !entry->options.contains(optionName))
            return fail(QStringLiteral("'%1' has no option --%2").arg(name, optionName));
    }
    const QStringList rest = positional.sliced(entry->words.size());
    if (rest.size() < requiredArguments(*entry))
        return fail(QStringLiteral("'%1' needs %2").arg(name, entry->arguments.join(QLatin1Char(' '))));
    if (rest.size() > entry->arguments.size())
        return fail(CommandLine::unexpectedArgument(rest.at(entry->arguments.size())));

    CtlOptions &options = result.options;
    options.command = entry->command;
    options.port = parser.value(o.port);
    options.broker = parser.value(o.broker);
    options.username = parser.value(o.username);
    options.passwordFile = parser.value(o.passwordFile);
    options.root = parser.value(o.root);
    options.caFile = parser.value(o.caFile);
    options.certFile = parser.value(o.certFile);
    options.keyFile = parser.value(o.keyFile);
    // A certificate of any kind is only ever shown over TLS.
    options.tls = parser.isSet(o.tls) || parser.isSet(o.caFile) || parser.isSet(o.certFile) || parser.isSet(o.keyFile);
    const bool brokerOnly = parser.isSet(o.username) || parser.isSet(o.passwordFile) || parser.isSet(o.root);
    if (brokerOnly && options.broker.isEmpty())
        return fail(QStringLiteral("--username, --password-file and --root need --broker"));
    if (options.tls && options.broker.isEmpty())
        return fail(QStringLiteral("--tls, --cafile, --cert and --key need --broker: TLS is the broker's"));
    if (parser.isSet(o.certFile) != parser.isSet(o.keyFile))
        return fail(QStringLiteral("--cert and --key go together: the client's certificate and its private key"));
    if (!options.broker.isEmpty() && options.command == Command::Ports)
        return fail(QStringLiteral("'ports' lists the serial ports of this computer; it takes no --broker"));

    const struct
    {
        const QCommandLineOption &option;
        double &target;
    } timeouts[] = {{o.timeout, options.timeoutSeconds}, {o.turnTimeout, options.turnTimeoutSeconds}};
    for (const auto &t : timeouts) {
        const QString text = parser.value(t.option);
        const auto value = WaitSeconds::parse(text);
        if (!value)
            return fail(WaitSeconds::refusal(text, t.option.names().constFirst()));
        t.target = *value;
    }

    if (parser.isSet(o.left) && parser.isSet(o.right))
        return fail(QStringLiteral("--left and --right exclude each other"));
    if (parser.isSet(o.left))
        options.direction = Protocol::DirectionLeft;
    options.wait = parser.isSet(o.wait);
    options.json = parser.isSet(o.json);
    options.dryRun = parser.isSet(o.dryRun);

    if (entry->command == Command::Turn) {
        const auto target = CommandLine::position(rest.constFirst());
        if (!target)
            return fail(QStringLiteral("invalid position '%1': expected a whole number from 1 to %2")
                            .arg(rest.constFirst())
                            .arg(Protocol::PositionCount));
        options.target = *target;
    }
    if (entry->arguments.contains(QLatin1String("FILE")))
        options.file = rest.constFirst();
    if (entry->command == Command::EndSession) {
        if (options.broker.isEmpty())
            return fail(QStringLiteral("'end-session' ends a configuration session on a broker: it needs --broker"));
        if (!rest.isEmpty() && !options.port.isEmpty())
            return fail(QStringLiteral("'end-session' takes the turntable's ID once: after it or as --port"));
        if (!rest.isEmpty())
            options.port = rest.constFirst();
        if (options.port.isEmpty())
            return fail(QStringLiteral("'end-session' needs the turntable's ID: end-session ID, or --port ID"));
    }
    // A device of this computer is never opened in place of the turntable.
    if (!options.broker.isEmpty() && PortChoice::isDevicePath(options.port))
        return fail(QStringLiteral("with --broker, --port names a turntable: '%1' is a device path, not a "
                                   "turntable's ID")
                        .arg(options.port));

    if (needsPort(options) && options.port.isEmpty()) {
        if (!options.broker.isEmpty())
            return fail(QStringLiteral("'%1' needs --port: the turntable's ID on the broker").arg(name));
        return fail(QStringLiteral("'%1' needs --port: a name from 'rvc-ctl ports' or a device path").arg(name));
    }
    return result;
}
