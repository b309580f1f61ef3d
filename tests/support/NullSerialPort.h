#pragma once

#include <platform/SerialPortService.h>

// A port that is always open, takes every write without a trace and never
// has anything to read.
class NullSerialPort : public SerialPortService
{
public:
    bool open(const QString &, PortOpenFailure *) override { return true; }
    void close() override { }
    bool isOpen() const override { return true; }
    void write(const QByteArray &) override { }
    QByteArray readAll() override { return {}; }
};
