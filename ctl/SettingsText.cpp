#include "SettingsText.h"

#include <link/SharedState.h>
#include <resources/Captions.h>

#include <algorithm>

using SettingsCatalogue::Parameter;

namespace SettingsText {

namespace {

QString caption(const char *target)
{
    return Captions::text(Captions::Window::Instellen, target, Language::English).value_or(QString::fromLatin1(target));
}

} // namespace

QString name(Parameter parameter)
{
    return caption(SettingsCatalogue::info(parameter).label);
}

QString versionName()
{
    return caption("LblVersieRVC");
}

QString displayOfWire(Parameter parameter, int wire)
{
    return SettingsCatalogue::displayText(parameter, SettingsCatalogue::valueOfWireByte(parameter, wire));
}

QString allowedRange(Parameter parameter)
{
    const SettingsCatalogue::ParameterInfo &info = SettingsCatalogue::info(parameter);
    return QStringLiteral("%1..%2 (%3..%4)")
        .arg(SettingsCatalogue::wireByte(parameter, info.minimum))
        .arg(SettingsCatalogue::wireByte(parameter, info.maximum))
        .arg(SettingsCatalogue::displayText(parameter, info.minimum),
             SettingsCatalogue::displayText(parameter, info.maximum));
}

QStringList table(const SettingsWire &wire)
{
    qsizetype width = 0;
    for (const Parameter parameter : SettingsCatalogue::screenOrder())
        width = std::max(width, name(parameter).size());
    QStringList lines;
    for (const Parameter parameter : SettingsCatalogue::screenOrder()) {
        const int byte = wire.at(parameter);
        lines << QStringLiteral("%1  %2  wire %3")
                     .arg(name(parameter), -static_cast<int>(width))
                     .arg(displayOfWire(parameter, byte), 6)
                     .arg(byte);
    }
    return lines;
}

} // namespace SettingsText
