#pragma once

#include "HostLookup.h"

#include <mqtt/BrokerAddress.h>
#include <topics/StatusWords.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class MqttClient;

// The turntables that bridges serve on one broker, kept up to date from a
// subscription to every turntable's status under the bridges' root: the
// broker sends the kept ones at once and every change after. A port list
// reads what is known now and never waits on the network.
//
// The broker's host name is looked up off the event loop, so a slow
// or absent name server never holds up the program; the connection then
// goes to the address found (with TLS to the name itself, which the
// broker's certificate names, now that the lookup has answered), and is
// tried again as long as this lives.
class BrokerTurntables : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        BrokerAddress broker;
        QString username;
        QString password;
        QString root = QStringLiteral("rvc");
        // TLS as MqttClient::Options has it: on with tls or a CA file, the
        // client's own certificate and key both or neither.
        bool tls = false;
        QString caFile;
        QString certFile;
        QString keyFile;
    };

    enum class Connection {
        // Looking up the host or connecting, the first time or again.
        Connecting,
        Connected,
        // No such host, nobody listening, or a broker refusing for a reason
        // other than the user.
        Unreachable,
        // The broker refuses this user, or the subscription.
        NotAuthorised,
        // The broker's certificate is not trusted, the handshake failed, or
        // the certificate files cannot be used. Never followed by a plain
        // connection instead.
        TlsFailed,
    };
    Q_ENUM(Connection)

    struct Turntable
    {
        QString id;
        // As the bridge says it: one of StatusWords.
        QString status;

        bool isOnline() const { return status == QLatin1String(StatusWords::Online); }
        friend bool operator==(const Turntable &, const Turntable &) = default;
    };

    explicit BrokerTurntables(const Options &options, QObject *parent = nullptr);
    ~BrokerTurntables() override;

    void start();

    const Options &options() const { return options_; }
    Connection connection() const { return connection_; }
    // Why the broker cannot be had, in the MQTT client's words (such as
    // TLS's reason); empty while connecting or connected.
    QString failure() const { return failure_; }
    // The broker's address as looked up; unset until then.
    std::optional<QString> address() const { return address_; }
    // Every turntable with a known status, by ID; none while not connected,
    // so nothing from an earlier connection is shown as if it were now.
    QList<Turntable> turntables() const { return turntables_; }
    std::optional<Turntable> turntable(const QString &id) const;

signals:
    // The connection or the turntables changed.
    void changed();

private:
    void lookUp();
    void connectTo(const QString &address);
    void onMessage(const QString &topic, const QByteArray &payload);
    void setConnection(Connection connection, const QString &failure = {});
    bool usesTls() const;

    Options options_;
    Connection connection_ = Connection::Connecting;
    QString failure_;
    HostLookup lookup_;
    QTimer lookupAgain_;
    std::optional<QString> address_;
    std::unique_ptr<MqttClient> client_;
    QList<Turntable> turntables_;
};
