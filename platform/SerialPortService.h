#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Why a port did not open: a kind the user can be told about in the chosen
// language, and the system's own words, which no table can translate.
struct PortOpenFailure
{
    // Busy: the device itself would let this user in, so another program
    // holds it. NoAccess: this user may not open the device.
    // For an RVC reached through an MQTT broker: Unreachable, the broker
    // cannot be reached; NotAuthorised, the broker refuses this user or
    // these topics; Offline, no bridge serves the turntable with its RVC
    // answering. Busy there means another configuration session holds it.
    enum class Kind { NotFound, Busy, NoAccess, Other, Unreachable, NotAuthorised, Offline };

    Kind kind = Kind::Other;
    QString systemText;
    // Busy, where the holder is known: the computer and the program that
    // hold the device.
    QString holderHost {};
    QString holderProgram {};
};

// The link's view of a serial port. Tests put a fake or a pseudo-terminal
// behind it; the application uses QtSerialPortService.
class SerialPortService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the device at systemLocation with the RVC's line settings. On
    // failure returns false and, when failure is given, why. A serial port
    // is open or not when this returns; a port whose far end has to agree
    // first (an RVC that a bridge on the network holds) returns true while
    // still opening, and says later, never from inside open(), by opened()
    // or openFailed(). close() while opening gives up the open quietly.
    virtual bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // open() has returned true and neither opened() nor openFailed() has
    // followed yet.
    virtual bool isOpening() const { return false; }
    // One datagram, written in one call. Harmless while the port is closed.
    virtual void write(const QByteArray &bytes) = 0;
    // Bytes written and not yet handed to the device: what anything written
    // now waits behind.
    virtual qint64 bytesToWrite() const { return 0; }
    // Why the device went away, where its far end said so (the bridge that
    // ended a session through the network); empty when nobody said.
    virtual QString lossReason() const { return {}; }
    // Every byte waiting now.
    virtual QByteArray readAll() = 0;

signals:
    // Only after an open() that left the port opening.
    void opened();
    void openFailed(const PortOpenFailure &failure);
    void dataAvailable();
    // The device went away (adapter pulled): the port is unusable.
    void deviceLost();
};
