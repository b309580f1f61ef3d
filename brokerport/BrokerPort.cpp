/*
 * Serves a port that is a configuration session relayed through the broker to rvc-mqtt, rather
 * than a serial device. open checks the names, looks up the broker's host when needed and connects
 * a client of its own. Once connected, it asks for a session, and a Granted answer opens the port.
 * After that, bytes travel on the session's topics while a heartbeat watches the line. Each
 * outcome is emitted later as a queued signal stamped with a generation that close raises, and a
 * timer bounds the whole opening.
 */
#include "BrokerPort.h"

#include <session/SessionMessages.h>
#include <topics/TurntableTopics.h>

namespace {
using Kind = PortOpenFailure::Kind;

// Sent on the close topic when leaving. The will carries WillPayload on that same topic, not
// retained.
const QByteArray Goodbye = QByteArrayLiteral("bye");
const QByteArray WillPayload = QByteArrayLiteral("lost");
const QByteArray BridgeGone = QByteArrayLiteral("offline");

PortOpenFailure failure(Kind kind, const QString &text)
{
    PortOpenFailure made;
    made.kind = kind;
    made.systemText = text;
    return made;
}
} // namespace

BrokerPort::BrokerPort(const Settings &settings, QObject *parent)
    : SerialPortService(parent)
    , settings_(settings)
{
    // One timer bounds the lookup, the connection and the wait for an answer.
    patience_.setSingleShot(true);
    patience_.setInterval(OpenPatienceMs);
    connect(&patience_, &QTimer::timeout, this, &BrokerPort::onPatienceOver);
    // A heartbeat is an empty payload. write sends it only while open, and onMessage counts it as
    // heard but not as data.
    connect(&heartbeat_, &SessionHeartbeat::beatDue, this, [this] { write(QByteArray()); });
    // Silence from the other side loses an open session.
    connect(&heartbeat_, &SessionHeartbeat::silent, this, &BrokerPort::lose);
    connect(&lookup_, &HostLookup::found, this, [this](const QString &address) {
        // Late lookup results are ignored once the phase has moved on, for example after a close
        // or a failure.
        if (phase_ == Phase::LookingUp)
            connectTo(settings_.usesTls() ? settings_.broker.host : address);
    });
    connect(&lookup_, &HostLookup::failed, this, [this](const QString &reason) {
        if (phase_ == Phase::LookingUp)
            fail(failure(Kind::Unreachable,
                         QStringLiteral("cannot find the broker's host %1: %2").arg(settings_.broker.host, reason)));
    });
}

BrokerPort::~BrokerPort()
{
    // Closing on destruction sends the goodbye if a client is still there.
    close();
}

QString BrokerPort::turntableId(const QString &systemLocation)
{
    // A location without the prefix is taken as the id itself. The cut, sizeof Prefix minus one,
    // is the array's size without its terminating zero.
    return systemLocation.startsWith(QLatin1String(Prefix)) ? systemLocation.sliced(qsizetype(sizeof Prefix) - 1)
                                                            : systemLocation;
}

MqttClient::Options BrokerPort::Settings::clientOptions(const QString &address) const
{
    MqttClient::Options options;
    options.host = address;
    options.port = broker.port;
    options.username = username;
    options.password = password;
    options.tls = tls;
    options.caFile = caFile;
    options.certFile = certFile;
    options.keyFile = keyFile;
    return options;
}

QString BrokerPort::Settings::failureText(MqttClient::Failure why, const MqttClient &client) const
{
    const QString name = broker.text();
    switch (why) {
    case MqttClient::Failure::NotAuthorised:
        return QStringLiteral("the broker at %1 refuses this user name or password").arg(name);
    case MqttClient::Failure::Tls:
        // Never a plain connection instead: the failure is told as it is.
        return client.lastFailure().isEmpty() ? QStringLiteral("TLS with the broker at %1 failed").arg(name)
                                              : client.lastFailure();
    case MqttClient::Failure::Refused:
        return QStringLiteral("the broker at %1 refused the connection").arg(name);
    case MqttClient::Failure::Unreachable:
        break;
    }
    // Unreachable falls through to the plain cannot reach text.
    return QStringLiteral("cannot reach the broker at %1").arg(name);
}

QString BrokerPort::brokerName() const
{
    return settings_.broker.text();
}

QString BrokerPort::statusTopic() const
{
    return TurntableTopics(settings_.root, {}, id_).status();
}

// Begins opening and returns true without waiting; the outcome arrives later as opened() or
// openFailed(). Only the checks made here fail at once, filling *failureOut when one is given.
// close runs first, so a reopen drops the previous client and every signal it queued.
bool BrokerPort::open(const QString &systemLocation, PortOpenFailure *failureOut)
{
    close();
    const QString id = turntableId(systemLocation);
    const auto refuse = [failureOut](const PortOpenFailure &why) {
        if (failureOut)
            *failureOut = why;
        return false;
    };
    if (!TurntableTopics::isValidId(id))
        return refuse(failure(Kind::NotFound, QStringLiteral("no turntable can be named '%1'").arg(id)));
    if (!BrokerAddress::isValidHost(settings_.broker.host))
        return refuse(
            failure(Kind::Unreachable, QStringLiteral("'%1' is no broker's host").arg(settings_.broker.host)));
    const std::optional<QString> user = SessionTopics::userLevel(settings_.username);
    // A user name that cannot form a topic level is refused before any connection is made.
    if (!user)
        return refuse(failure(Kind::NotAuthorised,
                              QStringLiteral("the user name '%1' cannot hold a configuration session: it holds '/', "
                                             "'+', '#' or a control character")
                                  .arg(SessionMessages::cleanName(settings_.username))));
    id_ = id;
    user_ = *user;
    token_ = SessionMessages::newToken();
    topics_.emplace(settings_.root, id_);
    status_.clear();
    waiting_.clear();
    lossReason_.clear();
    // With no request sent yet, -1 keeps any refused publication from matching it.
    requestId_ = -1;
    phase_ = Phase::LookingUp;
    patience_.start();
    // The broker's name is looked up off the event loop; an address needs
    // no lookup. Over TLS the certificate names the host, so libmosquitto
    // is given the name, found at once in the resolver's cache after the
    // lookup.
    if (HostLookup::isAddress(settings_.broker.host))
        connectTo(settings_.broker.host);
    else
        lookup_.start(settings_.broker.host);
    return true;
}

void BrokerPort::connectTo(const QString &address)
{
    MqttClient::Options options = settings_.clientOptions(address);
    // The client id is the program name, or rvc when there is none, followed by the first 12
    // characters of this opening's token.
    options.clientId = QStringLiteral("%1-%2").arg(
        settings_.program.isEmpty() ? QStringLiteral("rvc") : settings_.program, token_.left(12));
    // If the connection dies, the broker sends the will on the same close topic the goodbye uses.
    options.willTopic = topics_->close(user_, token_);
    options.willPayload = WillPayload;
    options.willRetained = false;
    // Besides the session's topics, the bridge's status topic is followed.
    options.subscriptions = topics_->clientSubscriptions(user_, token_) << statusTopic();
    // The bridge's kept status tells at once whether anyone serves the RVC.
    options.freshOnly = false;
    options.keepAliveSeconds = KeepAliveSeconds;
    options.logged = false;
    client_ = std::make_unique<MqttClient>(options);
    connect(client_.get(), &MqttClient::connected, this, &BrokerPort::onConnected);
    connect(client_.get(), &MqttClient::failed, this, &BrokerPort::onFailed);
    connect(client_.get(), &MqttClient::disconnected, this, &BrokerPort::onDisconnected);
    connect(client_.get(), &MqttClient::publicationRefused, this, &BrokerPort::onPublicationRefused);
    connect(client_.get(), &MqttClient::message, this,
            [this](const QString &topic, const QByteArray &payload, bool) { onMessage(topic, payload); });
    QString error;
    // A client that cannot start fails the opening as unreachable.
    if (!client_->start(&error))
        fail(failure(Kind::Unreachable, error));
}

void BrokerPort::onConnected()
{
    // Only the first connection of an opening sends the request; a connection in any other phase
    // sends nothing.
    if (phase_ != Phase::LookingUp)
        return;
    phase_ = Phase::Asking;
    const SessionMessages::Request request {token_, {settings_.clientHost, settings_.program}};
    // The request is sent at least once, and its message id is kept so a refusal of it can be told
    // apart.
    requestId_ = client_->publish(topics_->open(user_), SessionMessages::request(request), false,
                                  MqttClient::Delivery::AtLeastOnce);
}

void BrokerPort::onFailed(MqttClient::Failure why)
{
    // Connected, the broker may still refuse the session's subscriptions.
    if (phase_ == Phase::Asking && why == MqttClient::Failure::NotAuthorised) {
        fail(failure(
            Kind::NotAuthorised,
            QStringLiteral("the broker at %1 does not let this user follow a session on %2").arg(brokerName(), id_)));
        return;
    }
    // Past this point, failures count only while still looking up or connecting.
    if (phase_ != Phase::LookingUp)
        return;
    // NotAuthorised keeps its kind, while every other failure counts as unreachable, with the text
    // from failureText.
    fail(failure(why == MqttClient::Failure::NotAuthorised ? Kind::NotAuthorised : Kind::Unreachable,
                 settings_.failureText(why, *client_)));
}

void BrokerPort::onDisconnected()
{
    // Losing the broker while asking fails the opening. Otherwise lose acts only on an open
    // session.
    if (phase_ == Phase::Asking)
        fail(failure(Kind::Unreachable,
                     QStringLiteral("lost the broker at %1 before rvc-mqtt answered").arg(brokerName())));
    else
        lose();
}

void BrokerPort::onMessage(const QString &topic, const QByteArray &payload)
{
    if (topic == topics_->fromRvc(user_, token_)) {
        // Bytes that arrive before the session is open are dropped.
        if (phase_ != Phase::Open)
            return;
        heartbeat_.heard();
        // An empty payload is a heartbeat: it counts as heard and adds no data.
        if (payload.isEmpty())
            return;
        // Only the first payload of a batch queues dataAvailable. Three payloads before the loop
        // runs give one signal, and readAll returns all three joined.
        const bool first = waiting_.isEmpty();
        waiting_.append(payload);
        if (first)
            later([this] { emit dataAvailable(); });
        return;
    }
    if (topic == topics_->reply(user_, token_)) {
        onAnswer(payload);
        return;
    }
    if (topic == statusTopic()) {
        // The status is kept for the texts of later failures.
        status_ = payload;
        // The bridge's last will: nobody is left to answer or relay.
        if (payload != BridgeGone)
            return;
        // While opening, an offline bridge fails the opening. In any other phase but Open, the
        // status is only stored.
        if (phase_ == Phase::Open) {
            lossReason_ = QStringLiteral("rvc-mqtt serving %1 has stopped").arg(id_);
            lose();
        } else if (isOpening())
            fail(failure(Kind::Offline,
                         QStringLiteral("rvc-mqtt serving %1 at %2 is not running").arg(id_, brokerName())));
    }
}

void BrokerPort::onAnswer(const QByteArray &payload)
{
    const std::optional<SessionMessages::Answer> answer = SessionMessages::readAnswer(payload);
    // Unreadable answers are ignored.
    if (!answer)
        return;
    using Answer = SessionMessages::Answer;
    // Ended outside Asking loses the session. When the session was open, the bridge's reason is
    // kept as the cause; lose acts only on an open session.
    if (answer->kind == Answer::Kind::Ended && phase_ != Phase::Asking) {
        if (phase_ == Phase::Open)
            lossReason_ = QStringLiteral("rvc-mqtt ended the configuration session: %1").arg(answer->reason);
        lose();
        return;
    }
    // Any other answer counts only while waiting for one.
    if (phase_ != Phase::Asking)
        return;
    switch (answer->kind) {
    case Answer::Kind::Granted:
        // Granted ends the wait: the patience timer stops, the heartbeat starts and opened() is
        // queued.
        phase_ = Phase::Open;
        patience_.stop();
        heartbeat_.start();
        later([this] { emit opened(); });
        return;
    case Answer::Kind::Held: {
        // The user is added only when the holder names one, so program P with user U reads "P,
        // user U".
        const QString program = answer->holder.user.isEmpty()
            ? answer->holder.program
            : QStringLiteral("%1, user %2").arg(answer->holder.program, answer->holder.user);
        PortOpenFailure held
            = failure(Kind::Busy,
                      QStringLiteral("held by a configuration session from %1 (%2)").arg(answer->holder.host, program));
        held.holderHost = answer->holder.host;
        held.holderProgram = answer->holder.program;
        fail(held);
        return;
    }
    case Answer::Kind::Ended:
        fail(failure(Kind::Offline, answer->reason));
        return;
    case Answer::Kind::Refused:
        fail(failure(Kind::NotAuthorised, answer->reason));
        return;
    case Answer::Kind::Offline:
        break;
    }
    // Offline reads as not online, with the last status added when one has been heard.
    QString text = QStringLiteral("%1 is not online at rvc-mqtt").arg(id_);
    if (!status_.isEmpty())
        text += QStringLiteral(" (status %1)").arg(QString::fromUtf8(status_));
    fail(failure(Kind::Offline, text));
}

void BrokerPort::onPublicationRefused(int messageId)
{
    // A refusal of the session request while asking means this user may not open a session. Any
    // other refused publication loses an open session and is otherwise ignored.
    if (phase_ == Phase::Asking && messageId == requestId_)
        fail(failure(
            Kind::NotAuthorised,
            QStringLiteral("the broker at %1 does not let this user open a session on %2").arg(brokerName(), id_)));
    else
        lose();
}

void BrokerPort::onPatienceOver()
{
    // Still looking up or connecting means the broker itself has not answered. The seconds shown
    // are OpenPatienceMs divided by 1000, in whole seconds.
    if (phase_ == Phase::LookingUp) {
        fail(failure(Kind::Unreachable,
                     QStringLiteral("no answer from the broker at %1 within %2 s")
                         .arg(brokerName())
                         .arg(OpenPatienceMs / 1000)));
        return;
    }
    if (phase_ != Phase::Asking)
        return;
    // While asking, a stored status shows that a bridge was there but did not answer; none means
    // no bridge serves this id.
    const QString text = status_.isEmpty()
        ? QStringLiteral("no rvc-mqtt serves %1 at the broker %2").arg(id_, brokerName())
        : QStringLiteral("rvc-mqtt did not answer for %1 (status %2)").arg(id_, QString::fromUtf8(status_));
    fail(failure(Kind::Offline, text));
}

void BrokerPort::fail(const PortOpenFailure &why)
{
    // Only an opening can fail, and only once: Failed is set at once, so later events find nothing
    // to do.
    if (!isOpening())
        return;
    phase_ = Phase::Failed;
    patience_.stop();
    // The goodbye also gives back a session granted while this failed.
    later([this, why] {
        leave();
        emit openFailed(why);
    });
}

void BrokerPort::lose()
{
    // Only an open session can be lost, and only once.
    if (phase_ != Phase::Open)
        return;
    phase_ = Phase::Lost;
    heartbeat_.stop();
    later([this] {
        leave();
        emit deviceLost();
    });
}

void BrokerPort::later(std::function<void()> signal)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = generation_, signal = std::move(signal)] {
            if (generation == generation_)
                signal();
        },
        Qt::QueuedConnection);
}

void BrokerPort::leave()
{
    // With no client there is no goodbye to send.
    if (!client_)
        return;
    client_->leave(topics_->close(user_, token_), Goodbye);
    // The client is released right after the goodbye.
    client_.reset();
}

void BrokerPort::close()
{
    // Raising the generation first drops every signal queued by the opening being closed.
    ++generation_;
    patience_.stop();
    heartbeat_.stop();
    lookup_.abort();
    leave();
    waiting_.clear();
    phase_ = Phase::Closed;
}

void BrokerPort::write(const QByteArray &bytes)
{
    // Writes outside an open session are dropped.
    if (phase_ != Phase::Open)
        return;
    // At most once, as the session's bytes all go (SessionMessages).
    client_->publish(topics_->toRvc(user_, token_), bytes, false, MqttClient::Delivery::AtMostOnce);
    // Each write tells the heartbeat that something was sent.
    heartbeat_.sent();
}

QByteArray BrokerPort::readAll()
{
    // Hands over the queued bytes and leaves the queue empty.
    return std::exchange(waiting_, {});
}
