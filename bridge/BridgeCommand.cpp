/*
 * Turns a command topic's action word or a turnout's name, together with its payload, into a
 * Reading: a BridgeCommand, an error text, or neither. The native path matches the action word and
 * reads the trimmed, lowercased payload. A position payload starting with '{' goes to the JSON
 * reader instead. The turnout path matches THROWN and CLOSED exactly as written, and checks the
 * name before it looks at which of the two came, so an unknown name is refused in both states.
 */
#include "BridgeCommand.h"

#include <link/Protocol.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace BridgeCommands {

namespace {

using Kind = BridgeCommand::Kind;

// A Reading with the command set and the error left empty.
Reading accepted(BridgeCommand command)
{
    return {command, {}};
}

Reading refused(const QString &error)
{
    return {std::nullopt, error};
}

QString word(const QByteArray &payload)
{
    return QString::fromUtf8(payload).trimmed().toLower();
}

// A position written as a plain number: no sign, no leading zero. Stricter
// than the command lines, which take "+7" and "07" as 7: on the layout
// network a position has the one spelling its ray's turnout has, so a
// payload that a script and a panel both write compares equal.
std::optional<int> position(const QString &text)
{
    // Only one or two digits, the first not 0: "7" and "48" pass, while "07", "+7", "7.0" and
    // "100" do not. The range itself is left to Protocol::isPosition.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]?$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (!Protocol::isPosition(value))
        return std::nullopt;
    return value;
}

// A JSON number that is a whole position: not 2.5, not "12". The range is
// checked before the conversion, which a double beyond int's range has none.
std::optional<int> position(const QJsonValue &value)
{
    // Strings, booleans and a missing field all fail here, so {"position":"12"} is refused.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The negated test also refuses NaN, for which every comparison is false. 2.5 fails the trunc
    // test; 12.0 passes it.
    if (!(std::abs(number) <= Protocol::PositionCount) || number != std::trunc(number))
        return std::nullopt;
    const int whole = static_cast<int>(number);
    if (!Protocol::isPosition(whole))
        return std::nullopt;
    return whole;
}

std::optional<int> direction(const QString &text)
{
    if (text == QLatin1String("right"))
        return Protocol::DirectionRight;
    if (text == QLatin1String("left"))
        return Protocol::DirectionLeft;
    return std::nullopt;
}

const QString PositionRange = QStringLiteral("a position is a whole number from 1 to 48");

// Accepts only the fields position and direction, and position is required. Any other field
// refuses the whole payload, so a misspelt "direcion" is not silently dropped.
Reading turnFromJson(const QByteArray &payload)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refused(QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != QLatin1String("position") && it.key() != QLatin1String("direction"))
            return refused(QStringLiteral("unknown field '%1'").arg(it.key()));
    }
    const std::optional<int> target = position(object.value(QLatin1String("position")));
    if (!target)
        return refused(PositionRange);
    BridgeCommand command = BridgeCommand::turnTo(*target);
    if (object.contains(QLatin1String("direction"))) {
        // A direction that is not a string becomes an empty string and so is refused. The JSON
        // direction is compared as written, without the lowercasing that word applies to plain
        // payloads.
        command.direction = direction(object.value(QLatin1String("direction")).toString());
        if (!command.direction)
            return refused(QStringLiteral("direction is \"left\" or \"right\""));
    }
    return accepted(command);
}

} // namespace

Reading native(const QString &action, const QByteArray &payload)
{
    const QString text = word(payload);
    if (action == QLatin1String("position")) {
        // The brace is checked on the trimmed text, but the raw payload goes to the JSON parser,
        // which accepts white space around the object.
        if (text.startsWith(QLatin1Char('{')))
            return turnFromJson(payload);
        const std::optional<int> target = position(text);
        if (!target)
            return refused(PositionRange);
        return accepted(BridgeCommand::turnTo(*target));
    }
    if (action == QLatin1String("half-turn")) {
        BridgeCommand command = BridgeCommand::of(Kind::HalfTurn);
        // An empty payload means right; anything else must name a direction.
        command.direction = text.isEmpty() ? std::optional<int>(Protocol::DirectionRight) : direction(text);
        if (!command.direction)
            return refused(QStringLiteral("a half turn goes \"left\" or \"right\" (empty: right)"));
        return accepted(command);
    }
    if (action == QLatin1String("stop"))
        return accepted(BridgeCommand::of(Kind::Stop));
    if (action == QLatin1String("emergency"))
        return accepted(BridgeCommand::of(Kind::Emergency));
    if (action == QLatin1String("release"))
        return accepted(BridgeCommand::of(Kind::Release));
    if (action == QLatin1String("relay")) {
        BridgeCommand command = BridgeCommand::of(Kind::Relay);
        // "off" leaves relay at 0, which the field takes as off.
        if (text == QLatin1String("off"))
            return accepted(command);
        const std::optional<int> at = position(text);
        if (!at)
            return refused(QStringLiteral("the relay is \"off\" or a position from 1 to 48"));
        command.relay = *at;
        return accepted(command);
    }
    if (action == QLatin1String("polarity")) {
        BridgeCommand command = BridgeCommand::of(Kind::Polarity);
        // "normal" leaves reversed false; only these two words pass.
        if (text == QLatin1String("reversed"))
            command.reversed = true;
        else if (text != QLatin1String("normal"))
            return refused(QStringLiteral("the polarity is \"normal\" or \"reversed\""));
        return accepted(command);
    }
    return refused(QStringLiteral("unknown command '%1'").arg(action));
}

Reading turnout(const QString &name, const QByteArray &payload)
{
    const QString state = QString::fromUtf8(payload).trimmed();
    const bool thrown = state == QLatin1String("THROWN");
    const bool closed = state == QLatin1String("CLOSED");
    if (!thrown && !closed) {
        // Layout software also sends these for a turnout it cannot tell;
        // they ask for nothing.
        if (state == QLatin1String("UNKNOWN") || state == QLatin1String("INCONSISTENT"))
            return {};
        return refused(QStringLiteral("a turnout is THROWN or CLOSED"));
    }
    if (name == QLatin1String("stop"))
        return thrown ? accepted(BridgeCommand::of(Kind::Stop)) : Reading {};
    if (name == QLatin1String("emergency"))
        return accepted(BridgeCommand::of(thrown ? Kind::Emergency : Kind::Release));
    // The name goes through the same strict reading as a plain payload, so "ID-07" is no turnout.
    const std::optional<int> target = position(name);
    if (!target)
        return refused(QStringLiteral("no turnout '%1'").arg(name));
    // This comes only after the name proved valid: CLOSED on "ID-7" is ignored, while on "ID-x" it
    // is refused.
    if (closed)
        return {};
    return accepted(BridgeCommand::turnTo(*target));
}

} // namespace BridgeCommands
