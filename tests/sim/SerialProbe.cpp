#include "SerialProbe.h"

#include <link/Datagram.h>

SerialProbe::SerialProbe(QObject *parent)
    : QObject(parent)
{
    connect(&port_, &SerialPortService::dataAvailable, this, &SerialProbe::readPort);
}

bool SerialProbe::open(const QString &devicePath)
{
    return port_.open(devicePath);
}

void SerialProbe::send(int code, const QList<int> &payload)
{
    port_.write(Datagram::frame(code, std::span<const int>(payload.constData(), payload.size())));
}

void SerialProbe::clear()
{
    datagrams_.clear();
    raw_.clear();
}

void SerialProbe::readPort()
{
    const QByteArray bytes = port_.readAll();
    raw_.append(bytes);
    for (char byte : bytes) {
        if (!receiver_.step(static_cast<unsigned char>(byte)))
            continue;
        QStringList payload;
        for (int k = 1; k <= receiver_.AantalBytes(); ++k)
            payload << QString::number(receiver_.payload(k));
        datagrams_ << QStringLiteral("%1 [%2]").arg(receiver_.code()).arg(payload.join(QStringLiteral(", ")));
    }
}
