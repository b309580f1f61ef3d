#include "LinkTrace.h"

#include "Datagram.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcLink, "rvc.link", QtWarningMsg)

QString LinkTrace::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void LinkTrace::sent(const QByteArray &datagram)
{
    if (!lcLink().isDebugEnabled() || datagram.isEmpty())
        return;
    qCDebug(lcLink).noquote() << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << "sent" << hex(datagram);
}

void LinkTrace::received(int code, const int *payload, int length)
{
    if (!lcLink().isDebugEnabled())
        return;
    QByteArray bytes = Datagram::frame(code, std::span<const int>(payload, static_cast<size_t>(length)));
    qCDebug(lcLink).noquote() << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << "received" << hex(bytes);
}
