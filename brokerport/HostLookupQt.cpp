#include "HostLookup.h"
#include <mqtt/SystemCalls.h>

#include <QHostInfo>

#include <utility>

struct HostLookup::Pending
{
    int id = -1;
};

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

void HostLookup::start(const QString &host)
{
    abort();
    pending_ = new Pending;
    const unsigned generation = ++generation_;
    pending_->id = QHostInfo::lookupHost(host, this, [this, generation](const QHostInfo &info) {
        if (!pending_ || info.lookupId() != pending_->id)
            return;
        delete std::exchange(pending_, nullptr);
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            finish(generation, {}, info.errorString());
        else
            finish(generation, info.addresses().constFirst().toString(), {});
    });
}

void HostLookup::abort()
{
    if (!pending_)
        return;
    QHostInfo::abortHostLookup(pending_->id);
    delete std::exchange(pending_, nullptr);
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
