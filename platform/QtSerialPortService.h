#pragma once

#include "SerialPortService.h"

#include <QSerialPort>

class QtSerialPortService : public SerialPortService
{
    Q_OBJECT
public:
    static constexpr qint32 BaudRate = 19200;

    explicit QtSerialPortService(QObject *parent = nullptr);

    bool open(const QString &systemLocation, PortOpenFailure *failure = nullptr) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QByteArray readAll() override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
};
