#pragma once

#include "SettingsWire.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The settings backup: a JSON file with the format version, the firmware
// version, the time, and each setting under its catalogue name with its
// wire byte, its display text and its display name. Only the wire bytes
// are read back; the texts are there for the person reading the file.
namespace SettingsFile {

inline constexpr int FormatVersion = 1;

QByteArray write(const QString &firmwareVersion, const SettingsWire &wire, const QDateTime &time);

struct Reading
{
    enum class Outcome { Ok, NotJson, Refused };

    Outcome outcome = Outcome::Ok;
    // One line each, "<file>:<line>: what is wrong", top to bottom.
    QStringList problems;
    SettingsWire wire;
};

// Checks everything before anything is used: a file with a single wrong
// setting yields no values at all.
Reading read(const QByteArray &contents, const QString &fileName);

} // namespace SettingsFile
