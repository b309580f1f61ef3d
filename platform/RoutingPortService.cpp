#include "RoutingPortService.h"

#include "PortKinds.h"

RoutingPortService::RoutingPortService(Maker maker, QObject *parent)
    : SerialPortService(parent)
    , maker_(maker ? std::move(maker) : Maker(&PortKinds::make))
{ }

RoutingPortService::~RoutingPortService() = default;

bool RoutingPortService::open(const QString &systemLocation, PortOpenFailure *failure)
{
    // The port of the last link goes before the next one is made: a kind
    // that serves one link at a time must see it closed.
    if (port_) {
        port_->disconnect(this);
        port_->close();
        port_.reset();
    }
    port_ = maker_(systemLocation);
    if (!port_) {
        if (failure)
            *failure = {PortOpenFailure::Kind::NotFound, {}};
        return false;
    }
    connect(port_.get(), &SerialPortService::dataAvailable, this, &SerialPortService::dataAvailable);
    connect(port_.get(), &SerialPortService::deviceLost, this, &SerialPortService::deviceLost);
    connect(port_.get(), &SerialPortService::opened, this, &SerialPortService::opened);
    connect(port_.get(), &SerialPortService::openFailed, this, &SerialPortService::openFailed);
    return port_->open(systemLocation, failure);
}

void RoutingPortService::close()
{
    if (port_)
        port_->close();
}

bool RoutingPortService::isOpen() const
{
    return port_ && port_->isOpen();
}

bool RoutingPortService::isOpening() const
{
    return port_ && port_->isOpening();
}

QString RoutingPortService::lossReason() const
{
    return port_ ? port_->lossReason() : QString();
}

void RoutingPortService::write(const QByteArray &bytes)
{
    if (port_)
        port_->write(bytes);
}

QByteArray RoutingPortService::readAll()
{
    return port_ ? port_->readAll() : QByteArray();
}
