#include "HostLookup.h"

#include <QHostInfo>

#include <utility>

struct HostLookup::Pending
{
    int id = -1;
};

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
