/*
 * Keeps a session through the bridge's relay full of status requests. open() makes a BrokerPort
 * for the id's location, and fill() tops the unanswered count back up to the window once the port
 * opens and after each batch of answers. release() sends the emergency-stop release and stops the
 * refills until its answer comes back, which emits released().
 */
#include "SessionFlood.h"

#include <bridge/SessionRelay.h>
#include <bridge/TurntableNode.h>
#include <brokerport/BrokerPort.h>
#include <link/Datagram.h>
#include <link/Protocol.h>

#include <algorithm>

SessionFlood::SessionFlood(const BrokerAddress &broker, const QString &root, const QString &id, QObject *parent)
    : QObject(parent)
    , broker_(broker)
    , root_(root)
    , location_(QLatin1String(BrokerPort::Prefix) + id)
    , request_(Datagram::frame(Protocol::CmdStatusVragen))
    , window_(static_cast<int>(SessionRelay::MaxHeld / request_.size()))
{ }

SessionFlood::~SessionFlood() = default;

void SessionFlood::open()
{
    BrokerPort::Settings settings;
    settings.broker = broker_;
    settings.root = root_;
    settings.program = QStringLiteral("bench-mqtt");
    settings.clientHost = broker_.host;
    port_ = std::make_unique<BrokerPort>(settings);
    connect(port_.get(), &BrokerPort::dataAvailable, this, &SessionFlood::onData);
    connect(port_.get(), &BrokerPort::opened, this, [this] {
        fill();
        emit opened();
    });
    connect(port_.get(), &BrokerPort::openFailed, this, [this](const PortOpenFailure &failure) {
        emit failed(QStringLiteral("the session did not open: %1").arg(failure.systemText));
    });
    connect(port_.get(), &BrokerPort::deviceLost, this, [this] {
        emit failed(QStringLiteral("the bridge ended the session (%1 requests unanswered of %2 at most)")
                        .arg(unanswered_)
                        .arg(window_));
    });
    PortOpenFailure failure;
    // A failure reported here emits failed() from inside open() itself, before it returns.
    if (!port_->open(location_, &failure))
        emit failed(QStringLiteral("%1 does not open: %2").arg(location_, failure.systemText));
}

void SessionFlood::close()
{
    if (port_)
        port_->close();
}

void SessionFlood::release()
{
    releasing_ = true;
    port_->write(Datagram::frame(Protocol::CmdNoodstopOpheffen));
}

void SessionFlood::onData()
{
    for (const char byte : port_->readAll()) {
        if (receiver_.step(static_cast<unsigned char>(byte)))
            onAnswer(receiver_.code());
    }
    fill();
}

void SessionFlood::onAnswer(int code)
{
    if (code == Protocol::CmdStatusVragen) {
        // The guard keeps an answer to a request sent before a release reset the count from taking
        // it below zero.
        if (unanswered_ > 0)
            --unanswered_;
    } else if (code == Protocol::CmdNoodstopOpheffen && releasing_) {
        releasing_ = false;
        unanswered_ = 0;
        emit released();
    }
}

void SessionFlood::fill()
{
    // Nothing is sent before the port is open or while a release awaits its answer.
    if (releasing_ || !port_ || !port_->isOpen())
        return;
    // The bridge reads no message longer than a command may be: a longer
    // one is dropped unread, and its requests would never be answered.
    const int perMessage = static_cast<int>(TurntableNode::MaxPayload / request_.size());
    while (unanswered_ < window_) {
        // For example, a window of 10 and perMessage of 4 send messages of 4, 4 and 2 requests.
        const int count = std::min(window_ - unanswered_, perMessage);
        port_->write(request_.repeated(count));
        unanswered_ += count;
    }
}
