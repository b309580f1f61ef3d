#include "SettingsFile.h"

#include "SettingsText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

using SettingsCatalogue::Parameter;
using SettingsCatalogue::ParameterInfo;

namespace {

const QString FormatVersionKey = QStringLiteral("formatVersion");
const QString FirmwareKey = QStringLiteral("firmwareVersion");
const QString TimeKey = QStringLiteral("time");
const QString SettingsKey = QStringLiteral("settings");
const QString NameKey = QStringLiteral("name");
const QString TextKey = QStringLiteral("text");
const QString WireKey = QStringLiteral("wire");

// QJsonDocument keeps no positions, so lines are found in the text: the
// member "key" followed by its colon, from `from` on.
qsizetype memberAt(const QByteArray &text, const QString &key, qsizetype from)
{
    const QByteArray quoted = '"' + key.toUtf8() + '"';
    for (qsizetype at = text.indexOf(quoted, from); at >= 0; at = text.indexOf(quoted, at + 1)) {
        qsizetype after = at + quoted.size();
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text.at(after))))
            ++after;
        if (after < text.size() && text.at(after) == ':')
            return at;
    }
    return -1;
}

int lineAt(const QByteArray &text, qsizetype offset)
{
    return offset < 0 ? 1 : static_cast<int>(text.first(offset).count('\n')) + 1;
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || std::abs(number) > 1e6)
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

namespace SettingsFile {

QByteArray write(const QString &firmwareVersion, const SettingsWire &wire, const QDateTime &time)
{
    QJsonObject settings;
    for (const ParameterInfo &info : SettingsCatalogue::all()) {
        const int byte = wire.at(info.id);
        settings.insert(QLatin1String(info.name),
                        QJsonObject {
                            {NameKey, SettingsText::name(info.id)},
                            {TextKey, SettingsText::displayOfWire(info.id, byte)},
                            {WireKey, byte},
                        });
    }
    const QJsonObject root {
        {FormatVersionKey, FormatVersion},
        {FirmwareKey, firmwareVersion},
        {TimeKey, time.toUTC().toString(Qt::ISODate)},
        {SettingsKey, settings},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Reading read(const QByteArray &contents, const QString &fileName)
{
    Reading reading;
    QList<std::pair<int, QString>> problems;
    const auto problem = [&](qsizetype offset, const QString &text) {
        problems.append({lineAt(contents, offset), text});
    };
    const auto finish = [&](Reading::Outcome outcome) {
        std::stable_sort(problems.begin(), problems.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[line, text] : std::as_const(problems))
            reading.problems << QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(text);
        reading.outcome = outcome;
        if (outcome != Reading::Outcome::Ok)
            reading.wire = {};
        return reading;
    };

    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(contents, &error);
    if (error.error != QJsonParseError::NoError) {
        problem(error.offset, QStringLiteral("not valid JSON: %1").arg(error.errorString()));
        return finish(Reading::Outcome::NotJson);
    }
    if (!document.isObject()) {
        problem(0, QStringLiteral("not a settings file: no JSON object at the top"));
        return finish(Reading::Outcome::Refused);
    }
    const QJsonObject root = document.object();

    const qsizetype formatAt = memberAt(contents, FormatVersionKey, 0);
    if (wholeNumber(root.value(FormatVersionKey)) != FormatVersion)
        problem(formatAt, QStringLiteral("%1 must be %2").arg(FormatVersionKey).arg(FormatVersion));

    const qsizetype settingsAt = memberAt(contents, SettingsKey, 0);
    if (!root.value(SettingsKey).isObject()) {
        problem(settingsAt, QStringLiteral("no \"%1\" object").arg(SettingsKey));
        return finish(Reading::Outcome::Refused);
    }
    const QJsonObject settings = root.value(SettingsKey).toObject();

    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        const bool known = std::any_of(SettingsCatalogue::all().begin(), SettingsCatalogue::all().end(),
                                       [&](const ParameterInfo &info) { return it.key() == QLatin1String(info.name); });
        if (!known)
            problem(memberAt(contents, it.key(), settingsAt), QStringLiteral("unknown setting \"%1\"").arg(it.key()));
    }

    for (const ParameterInfo &info : SettingsCatalogue::all()) {
        const QString key = QLatin1String(info.name);
        const QString range = SettingsText::allowedRange(info.id);
        const qsizetype keyAt = memberAt(contents, key, settingsAt);
        if (!settings.contains(key)) {
            problem(settingsAt, QStringLiteral("setting %1 is missing (wire value %2)").arg(key, range));
            continue;
        }
        // The wire member's own line when it sits inside this setting's object.
        qsizetype wireAt = keyAt >= 0 ? memberAt(contents, WireKey, keyAt) : -1;
        if (wireAt < 0 || wireAt > contents.indexOf('}', keyAt))
            wireAt = keyAt;
        const QJsonValue value = settings.value(key).toObject().value(WireKey);
        const std::optional<int> byte = wholeNumber(value);
        if (!byte) {
            problem(wireAt,
                    QStringLiteral("%1: wire value must be a whole number in the allowed range %2").arg(key, range));
            continue;
        }
        const int low = SettingsCatalogue::wireByte(info.id, info.minimum);
        const int high = SettingsCatalogue::wireByte(info.id, info.maximum);
        if (*byte < low || *byte > high) {
            problem(wireAt,
                    QStringLiteral("%1: wire value %2 is outside the allowed range %3").arg(key).arg(*byte).arg(range));
            continue;
        }
        reading.wire.at(info.id) = *byte;
    }
    return finish(problems.isEmpty() ? Reading::Outcome::Ok : Reading::Outcome::Refused);
}

} // namespace SettingsFile
