#include "CountingSerialPort.h"

#include <link/Protocol.h>

CountingSerialPort::CountingSerialPort(std::unique_ptr<SerialPortService> port, QObject *parent)
    : SerialPortService(parent)
    , port_(std::move(port))
{
    connect(port_.get(), &SerialPortService::dataAvailable, this, &SerialPortService::dataAvailable);
    connect(port_.get(), &SerialPortService::deviceLost, this, &SerialPortService::deviceLost);
}

bool CountingSerialPort::open(const QString &systemLocation, PortOpenFailure *failure)
{
    return port_->open(systemLocation, failure);
}

void CountingSerialPort::close()
{
    port_->close();
}

bool CountingSerialPort::isOpen() const
{
    return port_->isOpen();
}

void CountingSerialPort::write(const QByteArray &bytes)
{
    port_->write(bytes);
}

QByteArray CountingSerialPort::readAll()
{
    const QByteArray bytes = port_->readAll();
    for (char byte : bytes)
        if (receiver_.step(static_cast<unsigned char>(byte)) && receiver_.code() == Protocol::CmdPositieMelding)
            ++reports_;
    return bytes;
}
