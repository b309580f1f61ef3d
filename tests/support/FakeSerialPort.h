#pragma once

#include <platform/SerialPortService.h>

#include <QList>

// A serial port in memory: records what is written, delivers what the test
// feeds as one data event.
class FakeSerialPort : public SerialPortService
{
    Q_OBJECT
public:
    using SerialPortService::SerialPortService;

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const QByteArray &bytes) override { written.append(bytes); }
    QByteArray readAll() override;

    // Makes bytes waiting and raises one data event.
    void feed(const QByteArray &bytes);

    bool failOpen = false;
    PortOpenFailure openFailure {PortOpenFailure::Kind::NoAccess, QStringLiteral("Permission denied")};
    QString openedLocation;
    QList<QByteArray> written;

private:
    bool open_ = false;
    QByteArray waiting_;
};
