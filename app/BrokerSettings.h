#pragma once

#include <mqtt/BrokerAddress.h>

#include <QString>

// Where the desktop tool looks for turntables that a bridge serves: the
// broker, the user to be there and the root of the bridge's topics, as the
// preferences file keeps them. The password is no part of it: it is held
// in memory for one run and never written anywhere.
struct BrokerSettings
{
    static constexpr int DefaultPort = BrokerAddress::PlainPort;

    // Empty: no broker is used.
    QString host;
    int port = DefaultPort;
    QString user;
    QString root = QStringLiteral("rvc");
    // With tls the broker's certificate is checked against caFile, or
    // against the system's certificates when that is empty; a broker that
    // asks for a certificate of the client's own gets certFile with its
    // keyFile, both or neither. The files are kept while tls is off, so
    // ticking it again finds them, but only used with it.
    bool tls = false;
    QString caFile;
    QString certFile;
    QString keyFile;

    bool isSet() const { return !host.isEmpty(); }
    // The port an address without one means.
    int usualPort() const { return tls ? BrokerAddress::TlsPort : DefaultPort; }
    friend bool operator==(const BrokerSettings &, const BrokerSettings &) = default;
};
