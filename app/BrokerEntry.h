#pragma once

#include "BrokerSettings.h"

#include <QString>

#include <variant>

// What the user typed into the broker window, read as the settings to use:
// the address with or without its port, the root, and with TLS its files,
// checked before anything is kept, so that an entry no broker could take
// is told at once and where.
namespace BrokerEntry {

struct Typed
{
    // Empty: no broker, only this computer's ports.
    QString address;
    QString user;
    // Empty: the usual root.
    QString root;
    bool tls = false;
    QString caFile;
    QString certFile;
    QString keyFile;
};

enum class Field { Address, Root, CaFile, CertFile, KeyFile };

// Why an entry cannot be used: the field to put right, and the broker
// window's caption that says why, with the file for its %1 where it names
// one.
struct Refusal
{
    Field field;
    const char *caption;
    QString file;

    friend bool operator==(const Refusal &, const Refusal &) = default;
};

std::variant<BrokerSettings, Refusal> read(const Typed &typed);

} // namespace BrokerEntry
