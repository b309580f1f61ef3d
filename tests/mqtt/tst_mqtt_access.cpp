// Who may do what on a shared layout broker, with the example configuration
// the README gives (docs/mosquitto/): one table of role and action against
// a real mosquitto. A write the rules refuse must be refused by the broker
// (an MQTT 5 acknowledgement saying so), not merely go unheard; a read they
// refuse must not be delivered while a message readable to the same client,
// sent after it by the same publisher, is.
#include "LayoutAccess.h"

#include <fixtures/BrokerProcess.h>
#include <mqtt/MqttClient.h>
#include <session/SessionMessages.h>
#include <session/SessionTopics.h>
#include <tests/support/RigStep.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int Patience = 30000;
const QString Id = QStringLiteral("tt1");
const QString Anonymous = QStringLiteral("anonymous");
// Another configuration user, whose session the others try.
const QString Bob = QStringLiteral("bob");
// Readable by everyone: sent after a message under test, it shows that
// whatever was to be delivered has been.
const QString Marker = QStringLiteral("rvc/tt1/status");

enum class Access { Write, Read };

struct Action
{
    const char *name;
    Access access;
    // SELF: the role's own user level; BOB: Bob's; TOKEN: a session token.
    const char *topic;
    // The roles the rules allow it.
    QStringList allowed;
};

const QList<Action> &actions()
{
    static const QList<Action> table {
        {"watch", Access::Read, "rvc/tt1/state",
         {"anonymous", "alice", "operator", "driver", "jmri", "homeassistant", "rvc-mqtt"}},
        {"drive", Access::Write, "rvc/tt1/set/position", {"operator", "driver", "homeassistant", "rvc-mqtt"}},
        {"open a session", Access::Write, "rvc/tt1/session/SELF/open", {"alice", "operator", "rvc-mqtt"}},
        {"hear its own session", Access::Read, "rvc/tt1/session/SELF/TOKEN/reply", {"alice", "operator", "rvc-mqtt"}},
        {"open a session as bob", Access::Write, "rvc/tt1/session/BOB/open", {"rvc-mqtt"}},
        {"write into bob's session", Access::Write, "rvc/tt1/session/BOB/TOKEN/to-rvc", {"rvc-mqtt"}},
        {"close bob's session", Access::Write, "rvc/tt1/session/BOB/TOKEN/close", {"rvc-mqtt"}},
        {"hear bob's answers", Access::Read, "rvc/tt1/session/BOB/TOKEN/reply", {"rvc-mqtt"}},
        {"hear bob's bytes", Access::Read, "rvc/tt1/session/BOB/TOKEN/from-rvc", {"rvc-mqtt"}},
        {"end any session", Access::Write, "rvc/tt1/session/end", {"operator", "rvc-mqtt"}},
    };
    return table;
}

const QStringList Roles {QStringLiteral("anonymous"), QStringLiteral("alice"), QStringLiteral("operator"),
                         QStringLiteral("driver"),    QStringLiteral("jmri"),  QStringLiteral("homeassistant"),
                         QStringLiteral("rvc-mqtt")};

QString topicFor(const Action &action, const QString &role, const QString &token)
{
    const QString self = role == Anonymous ? *SessionTopics::userLevel({}) : role;
    return QString::fromLatin1(action.topic)
        .replace(QLatin1String("SELF"), self)
        .replace(QLatin1String("BOB"), Bob)
        .replace(QLatin1String("TOKEN"), token);
}

MqttClient::Options clientOptions(const BrokerProcess &broker, const QString &user, const QStringList &subscriptions)
{
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    if (user != Anonymous) {
        options.username = user;
        options.password = LayoutAccess::password(user);
    }
    options.subscriptions = subscriptions;
    options.logged = false;
    return options;
}

void connectAndWait(MqttClient &client)
{
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), Patience);
}

} // namespace

class TestMqttAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roleMayOrMayNot_data();
    void roleMayOrMayNot();

private:
    LayoutAccess access_;
    BrokerProcess broker_;
    // The bridge's user: it reads and writes every turntable topic, so it
    // hears whatever others were let publish, and publishes what others
    // may or may not read.
    std::unique_ptr<MqttClient> bridge_;
    QList<std::pair<QString, QByteArray>> heard_;
};

void TestMqttAccess::initTestCase()
{
    RIG_STEP(access_.write());
    broker_.addConfig(access_.brokerConfig());
    RIG_STEP(broker_.start(Patience));
    bridge_ = std::make_unique<MqttClient>(
        clientOptions(broker_, QStringLiteral("rvc-mqtt"), {QStringLiteral("rvc/#")}));
    connect(bridge_.get(), &MqttClient::message, this,
            [this](const QString &topic, const QByteArray &payload, bool) { heard_.append({topic, payload}); });
    RIG_STEP(connectAndWait(*bridge_));
}

void TestMqttAccess::roleMayOrMayNot_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("allowed");

    for (qsizetype a = 0; a < actions().size(); ++a) {
        const Action &action = actions().at(a);
        for (const QString &role : Roles)
            QTest::addRow("%s: %s", qPrintable(role), action.name)
                << role << int(a) << action.allowed.contains(role);
    }
}

void TestMqttAccess::roleMayOrMayNot()
{
    QFETCH(QString, role);
    QFETCH(int, action);
    QFETCH(bool, allowed);

    const Action &tried = actions().at(action);
    const QByteArray payload = SessionMessages::newToken().toLatin1();
    const QString topic = topicFor(tried, role, SessionMessages::newToken());
    const QStringList subscriptions = tried.access == Access::Read ? QStringList {topic, Marker} : QStringList {};
    MqttClient client(clientOptions(broker_, role, subscriptions));
    QList<QString> delivered;
    connect(&client, &MqttClient::message, this,
            [&delivered](const QString &on, const QByteArray &, bool) { delivered.append(on); });
    QSignalSpy refused(&client, &MqttClient::publicationRefused);
    RIG_STEP(connectAndWait(client));

    if (tried.access == Access::Write) {
        const int mid = client.publish(topic, payload, false, MqttClient::Delivery::AtLeastOnce);
        QVERIFY(mid >= 0);
        const auto arrived = [&] {
            return std::any_of(heard_.cbegin(), heard_.cend(), [&](const auto &m) { return m.second == payload; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived() || !refused.isEmpty(), Patience);
        QCOMPARE(arrived(), allowed);
        // Refused in so many words, not lost on the way.
        QCOMPARE(refused.size(), allowed ? 0 : 1);
        if (!allowed)
            QCOMPARE(refused.first().first().toInt(), mid);
        return;
    }

    bridge_->publish(topic, payload, false, MqttClient::Delivery::AtLeastOnce);
    bridge_->publish(Marker, "online", false, MqttClient::Delivery::AtLeastOnce);
    QTRY_VERIFY_WITH_TIMEOUT(delivered.contains(Marker), Patience);
    QCOMPARE(delivered.contains(topic), allowed);
}

QTEST_GUILESS_MAIN(TestMqttAccess)
#include "tst_mqtt_access.moc"
