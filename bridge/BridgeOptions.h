#pragma once

#include <QList>
#include <QString>

// One run of rvc-mqtt as its command line and config file chose it.
struct BridgeOptions
{
    struct Turntable
    {
        // [a-z0-9_-]{1,32}: it becomes part of topic names.
        QString id;
        // A name from the port list or a device path.
        QString port;
    };

    QString host;
    int port = 1883;
    QList<Turntable> turntables;
    // Put before every topic of the layout-software layer ("/trains/" for
    // older set-ups); empty by default, else ending in '/'.
    QString channel;
    // Root of the bridge's own topics.
    QString root = QStringLiteral("rvc");
    QString username;
    // Read from the password file, never given on the command line.
    QString password;
    QString caFile;
    // Where the log goes as well as to the standard error, when set.
    QString logFile;
    // Each turntable's connection adds "-" and its ID. The default is the
    // same on every start on this machine, so a restarted bridge takes over
    // its old session, and differs on another machine of the same name.
    // Empty: each turntable's broker client makes a random one.
    QString clientId;
    // The same on every start on this machine: it names the turntables'
    // devices to Home Assistant, and nothing on the broker.
    QString machineTag;
    double timeoutSeconds = 2.0;
    // Home Assistant's MQTT discovery: where it listens, and whether it is
    // told about the turntables at all.
    bool discovery = true;
    QString discoveryPrefix = QStringLiteral("homeassistant");

    int timeoutMs() const { return static_cast<int>(timeoutSeconds * 1000.0); }
};
