#include "HostLookup.h"

#include <mqtt/SystemCalls.h>

HostLookup::HostLookup(QObject *parent)
    : QObject(parent)
{ }

HostLookup::~HostLookup()
{
    abort();
}

bool HostLookup::isAddress(const QString &host)
{
    return SystemCalls::isIpv4Address(host) || SystemCalls::isIpv6Address(host);
}

void HostLookup::finish(unsigned generation, const QString &address, const QString &reason)
{
    if (generation != generation_)
        return;
    if (reason.isEmpty())
        emit found(address);
    else
        emit failed(reason);
}
