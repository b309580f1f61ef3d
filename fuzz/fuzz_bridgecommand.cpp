// What the network hands the MQTT bridge, through the code that reads it:
// a command topic's word and payload, a turnout's name and state, a topic
// to route, and a config file. None of it may crash, and whatever is
// accepted must be a command the bridge can carry out.
//
// The input is cut at NUL bytes: the first part is the word after set/
// (also a turnout's name and a topic), the second the payload, the third
// the config file.
#include <bridge/BridgeCommand.h>
#include <bridge/BridgeCommandLine.h>
#include <topics/TurntableTopics.h>

#include <link/Protocol.h>

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

namespace {

using Kind = BridgeCommand::Kind;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isDirection(const std::optional<int> &direction)
{
    return direction == Protocol::DirectionRight || direction == Protocol::DirectionLeft;
}

// A refusal says why and commands nothing; a command is one the link can send.
void checkReading(const BridgeCommands::Reading &reading)
{
    if (!reading.command)
        return;
    check(reading.error.isEmpty());
    const BridgeCommand &command = *reading.command;
    switch (command.kind) {
    case Kind::Turn:
        check(Protocol::isPosition(command.position));
        check(!command.direction || isDirection(command.direction));
        break;
    case Kind::HalfTurn:
        check(isDirection(command.direction));
        break;
    case Kind::Relay:
        check(command.relay == 0 || Protocol::isPosition(command.relay));
        break;
    default:
        break;
    }
}

void checkTurnout(const QString &name, const QByteArray &payload)
{
    const BridgeCommands::Reading reading = BridgeCommands::turnout(name, payload);
    checkReading(reading);
    const QString state = QString::fromUtf8(payload).trimmed();
    if (!reading.command)
        return;
    // Only THROWN moves or stops; CLOSED does nothing but release.
    if (state == QLatin1String("CLOSED"))
        check(name == QLatin1String("emergency") && reading.command->kind == Kind::Release);
    else
        check(state == QLatin1String("THROWN"));
    if (reading.command->kind == Kind::Turn)
        check(QString::number(reading.command->position) == name);
}

void checkRoutes(const TurntableTopics &topics, const QString &name, const QString &anyTopic)
{
    const TurntableTopics::Route native = topics.route(topics.state().chopped(5) + QStringLiteral("set/") + name);
    check(native.kind == TurntableTopics::Route::Kind::Native && native.name == name);
    const TurntableTopics::Route turnout = topics.route(topics.turnout(name));
    check(turnout.kind == TurntableTopics::Route::Kind::Turnout && turnout.name == name);
    const TurntableTopics::Route any = topics.route(anyTopic);
    if (any.kind != TurntableTopics::Route::Kind::None)
        check(anyTopic.endsWith(any.name));
}

// The parser opens the files a config names: nothing that could block a
// read (a terminal, a pipe) is handed to it.
bool namesSystemFiles(const QByteArray &config)
{
    return config.contains("/dev") || config.contains("/proc") || config.contains("/sys") || config.contains("/run");
}

void checkConfig(const QByteArray &config)
{
    static QTemporaryFile file;
    if (!file.isOpen())
        check(file.open());
    check(file.resize(0) && file.seek(0));
    check(file.write(config) == config.size() && file.flush());

    const BridgeCommandLine::Result result
        = BridgeCommandLine::parse({QStringLiteral("rvc-mqtt"), QStringLiteral("--config"), file.fileName()});
    switch (result.outcome) {
    case BridgeCommandLine::Outcome::Run: {
        const BridgeOptions &options = result.options;
        check(!options.host.isEmpty() && options.port >= 1 && options.port <= 65535);
        check(!options.turntables.isEmpty());
        for (const BridgeOptions::Turntable &turntable : options.turntables)
            check(TurntableTopics::isValidId(turntable.id) && !turntable.port.isEmpty());
        check(!options.root.isEmpty() && options.timeoutMs() > 0);
        break;
    }
    case BridgeCommandLine::Outcome::Error:
        // One line, for the log and the terminal alike.
        check(!result.text.isEmpty() && !result.text.contains(QLatin1Char('\n')));
        break;
    case BridgeCommandLine::Outcome::Help:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts
        = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).split('\0');
    const QString name = QString::fromUtf8(parts.value(0));
    const QByteArray payload = parts.value(1);

    checkReading(BridgeCommands::native(name, payload));
    checkTurnout(name, payload);

    static const TurntableTopics plain(QStringLiteral("rvc"), QString(), QStringLiteral("tt1"));
    static const TurntableTopics older(QStringLiteral("layout/rvc"), QStringLiteral("trains/"), QStringLiteral("tt-2"));
    checkRoutes(plain, name, QString::fromUtf8(payload));
    checkRoutes(older, name, QString::fromUtf8(payload));

    if (parts.size() > 2 && !namesSystemFiles(parts.at(2)))
        checkConfig(parts.at(2));
    return 0;
}
