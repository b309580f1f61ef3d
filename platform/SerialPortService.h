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
    enum class Kind { NotFound, Busy, NoAccess, Other };

    Kind kind = Kind::Other;
    QString systemText;
};

// The link's view of a serial port. Tests put a fake or a pseudo-terminal
// behind it; the application uses QtSerialPortService.
class SerialPortService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the device at systemLocation with the RVC's line settings. On
    // failure returns false and, when failure is given, why.
    virtual bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One datagram, written in one call. Harmless while the port is closed.
    virtual void write(const QByteArray &bytes) = 0;
    // Every byte waiting now.
    virtual QByteArray readAll() = 0;

signals:
    void dataAvailable();
    // The device went away (adapter pulled): the port is unusable.
    void deviceLost();
};
