#pragma once

#include <link/DatagramReceiver.h>
#include <platform/SerialPortService.h>

#include <memory>

// Passes everything through to the port it wraps and counts the position
// reports (code 10) among the bytes the application reads.
class CountingSerialPort : public SerialPortService
{
    Q_OBJECT
public:
    explicit CountingSerialPort(std::unique_ptr<SerialPortService> port, QObject *parent = nullptr);

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;

    qint64 reports() const { return reports_; }

private:
    std::unique_ptr<SerialPortService> port_;
    DatagramReceiver receiver_;
    qint64 reports_ = 0;
};
