#include "FakeSerialPort.h"

bool FakeSerialPort::open(const QString &systemLocation, PortOpenFailure *failure)
{
    if (failOpen) {
        if (failure)
            *failure = openFailure;
        return false;
    }
    openedLocation = systemLocation;
    open_ = true;
    return true;
}

QByteArray FakeSerialPort::readAll()
{
    QByteArray bytes;
    bytes.swap(waiting_);
    return bytes;
}

void FakeSerialPort::feed(const QByteArray &bytes)
{
    waiting_.append(bytes);
    emit dataAvailable();
}
