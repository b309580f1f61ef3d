#pragma once

#include "SerialPortService.h"

#include <functional>
#include <memory>

// The port the front ends hold: each open makes a port of the kind the
// location names (PortKinds) and everything, its signals included, goes to
// that one until the next open. So a window or a session works the same on
// a serial device, a simulated RVC or one reached through another program.
class RoutingPortService : public SerialPortService
{
    Q_OBJECT
public:
    using Maker = std::function<std::unique_ptr<SerialPortService>(const QString &systemLocation)>;

    // Without a maker the ports come from PortKinds::make.
    explicit RoutingPortService(Maker maker = {}, QObject *parent = nullptr);
    ~RoutingPortService() override;

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override;
    bool isOpen() const override;
    bool isOpening() const override;
    QString lossReason() const override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;

    // The port the last open made; null before the first open.
    SerialPortService *current() const { return port_.get(); }

private:
    Maker maker_;
    std::unique_ptr<SerialPortService> port_;
};
