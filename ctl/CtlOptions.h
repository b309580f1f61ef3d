#pragma once

#include <link/Protocol.h>

#include <QString>

// One run of rvc-ctl as chosen on its command line.
struct CtlOptions
{
    enum class Command {
        Ports,
        Status,
        Version,
        Turn,
        HalfTurn,
        Stop,
        Emergency,
        Release,
        SettingsGet,
        SettingsSave,
        SettingsLoad,
        SensorTest,
        EndSession,
    };

    Command command = Command::Ports;
    // A name from the port list or a device path, as the user wrote it;
    // with a broker, the turntable's ID.
    QString port;
    // The RVC is reached through rvc-mqtt on this broker, "HOST[:PORT]",
    // with this user, whose password stands in a file, under this root.
    QString broker;
    QString username;
    QString passwordFile;
    QString root = QStringLiteral("rvc");
    // TLS to the broker: the broker's certificate checked against caFile,
    // or the system's store without one; a certificate of the client's own
    // where the broker asks for one.
    bool tls = false;
    QString caFile;
    QString certFile;
    QString keyFile;
    // The longest wait for each answer of the RVC.
    double timeoutSeconds = 2.0;
    // The longest silence between two position reports while a turn is
    // followed: reaching the next position can take longer than an answer.
    double turnTimeoutSeconds = 30.0;
    int target = 0;
    int direction = Protocol::DirectionRight;
    bool wait = false;
    bool json = false;
    bool dryRun = false;
    QString file;

    int timeoutMs() const { return static_cast<int>(timeoutSeconds * 1000.0); }
    int turnTimeoutMs() const { return static_cast<int>(turnTimeoutSeconds * 1000.0); }
};
