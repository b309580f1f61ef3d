#pragma once

#include "SettingsWire.h"

#include <settings/SettingsCatalogue.h>

#include <QString>
#include <QStringList>

// The settings as a person reads them: the English captions of the
// settings window as names, its display texts, and the wire bytes.
namespace SettingsText {

QString name(SettingsCatalogue::Parameter parameter);
// "RVC software version", the caption of the window's version field.
QString versionName();

// The wire byte as the window would show it: decoded, then displayed.
QString displayOfWire(SettingsCatalogue::Parameter parameter, int wire);
// The allowed wire bytes and what they read as: "0..40 (-20%..20%)".
QString allowedRange(SettingsCatalogue::Parameter parameter);

// One line per setting in the window's order: name, display text, wire byte.
QStringList table(const SettingsWire &wire);

} // namespace SettingsText
