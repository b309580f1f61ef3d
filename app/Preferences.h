#pragma once

#include "BrokerSettings.h"
#include "RememberedPort.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The preferences file: the last language and the port selector's row, as
// compact JSON in <application data>/RVC-Config/RVC-Config.json, and the
// chosen port itself under keys of its own, so that a start finds it again
// whatever row it lands on, and the broker where turntables on the network
// are found, with its TLS and the paths of its certificate files (never its
// password). Written when the user picks a language
// or sets the broker; read once at start.
namespace Preferences {

// What a start takes from the file.
struct Stored
{
    int taal = 1;
    RememberedPort port;
    // Not set when the file names none, or names it in a way this program
    // never writes.
    BrokerSettings broker;
};

// The folder the file goes into; empty when the platform has none.
QString folder();
QString filePath();

// A missing, unreadable, oversized or malformed file, and every value of
// the wrong type or out of range, give the plain start: Dutch, no port.
// A broken broker entry leaves the broker unset and the rest as read.
// Never reports anything.
Stored load();
Stored loadFrom(const QString &folder);
Stored parse(QByteArrayView json);

// Replaces the file atomically, so a crash never leaves half a file.
// A failure is silent and harms nothing: returns false.
bool save(int portRow, int taal, const std::optional<PortEntry> &port = std::nullopt,
          const BrokerSettings &broker = {});
bool saveTo(const QString &folder, int portRow, int taal, const std::optional<PortEntry> &port = std::nullopt,
            const BrokerSettings &broker = {});

} // namespace Preferences
