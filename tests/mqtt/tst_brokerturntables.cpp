// The turntables a broker serves, as a program that lists them sees them:
// the kept statuses at once, every change after, nothing once the broker
// is gone, and why a broker cannot be had, TLS's reason among them.
#include "MqttProbe.h"
#include "ToolRun.h"

#include <brokerport/BrokerTurntables.h>
#include <fixtures/BrokerProcess.h>
#include <tests/support/RigStep.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

// Time in milliseconds allowed for each broker or probe start and for each QTRY wait: 30 seconds.
constexpr int Patience = 30000;
// The user name and password written into the broker's password file in whyTheBrokerCannotBeHad.
// The other tests run brokers without that file and do not use them.
const QString User = QStringLiteral("config");
const QString Password = QStringLiteral("turn-it");

using Turntable = BrokerTurntables::Turntable;

// Points the client at the broker on the loopback address and its port, leaving every other option
// at its default. By default, statuses under "rvc/<id>/status" are the ones listed.
BrokerTurntables::Options optionsFor(const BrokerProcess &broker)
{
    BrokerTurntables::Options options;
    options.broker = {QStringLiteral("127.0.0.1"), broker.port()};
    return options;
}

} // namespace

// Each test runs its own BrokerProcess, so retained messages never carry over from one test to the
// next.
class TestBrokerTurntables : public QObject
{
    Q_OBJECT
private slots:
    void keptStatusesFirstThenEveryChange();
    void brokerGoneLeavesNothingListed();
    void otherRootsAndTopicsAreNotTurntables();
    void whyTheBrokerCannotBeHad_data();
    void whyTheBrokerCannotBeHad();
};

// The statuses are published retained (third argument true) before BrokerTurntables starts, so
// they reach it as kept messages when it subscribes. The list is ordered by ID, not by arrival:
// tt2 is published first but tt1 is listed first, and tt0 later goes to the front.
void TestBrokerTurntables::keptStatusesFirstThenEveryChange()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    MqttProbe bridge(broker.port(), {});
    RIG_STEP(bridge.start(Patience));
    bridge.publish(QStringLiteral("rvc/tt2/status"), "no-device", true);
    bridge.publish(QStringLiteral("rvc/tt1/status"), "online", true);

    BrokerTurntables turntables(optionsFor(broker));
    turntables.start();
    const QList<Turntable> both {{QStringLiteral("tt1"), QStringLiteral("online")},
                                 {QStringLiteral("tt2"), QStringLiteral("no-device")}};
    // QTRY_COMPARE_WITH_TIMEOUT runs the event loop and compares again until the values match or
    // Patience runs out.
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables(), both, Patience);
    QCOMPARE(turntables.connection(), BrokerTurntables::Connection::Connected);
    // turntable() gives a pointer-like result that is null for an unknown ID, as the check at the
    // end of this test shows; here tt1 is known, so dereferencing it is sound.
    QVERIFY(turntables.turntable(QStringLiteral("tt1"))->isOnline());

    bridge.publish(QStringLiteral("rvc/tt2/status"), "online", true);
    QTRY_VERIFY_WITH_TIMEOUT(turntables.turntable(QStringLiteral("tt2"))->isOnline(), Patience);
    bridge.publish(QStringLiteral("rvc/tt0/status"), "offline", true);
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 3, Patience);
    QCOMPARE(turntables.turntables().first().id, QStringLiteral("tt0"));
    // A kept message cleared: the turntable is gone from the broker.
    bridge.publish(QStringLiteral("rvc/tt0/status"), {}, true);
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 2, Patience);
    QVERIFY(!turntables.turntable(QStringLiteral("tt0")));
}

void TestBrokerTurntables::brokerGoneLeavesNothingListed()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    MqttProbe bridge(broker.port(), {});
    RIG_STEP(bridge.start(Patience));
    bridge.publish(QStringLiteral("rvc/tt1/status"), "online", true);
    BrokerTurntables turntables(optionsFor(broker));
    turntables.start();
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 1, Patience);

    // Once the connection is lost, the list must be empty rather than show stale statuses.
    broker.stop();
    QTRY_VERIFY_WITH_TIMEOUT(turntables.connection() != BrokerTurntables::Connection::Connected, Patience);
    QVERIFY(turntables.turntables().isEmpty());

    // The broker back, its kept messages lost with it: listed again once a
    // bridge says so.
    RIG_STEP(broker.start(Patience));
    // No call is made after start(): the client reconnects on its own once the broker is back.
    QTRY_COMPARE_WITH_TIMEOUT(turntables.connection(), BrokerTurntables::Connection::Connected, Patience);
    // Still empty after reconnecting: the restarted broker kept none of its retained messages.
    QVERIFY(turntables.turntables().isEmpty());
    MqttProbe again(broker.port(), {});
    RIG_STEP(again.start(Patience));
    again.publish(QStringLiteral("rvc/tt1/status"), "online", true);
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 1, Patience);
}

// Under root "club/rvc" only status topics with an acceptable ID count. rvc/tt1 sits under another
// root, "Big" is not taken as an ID, and tt8 publishes "state", not "status", so only tt9 is
// listed at first.
void TestBrokerTurntables::otherRootsAndTopicsAreNotTurntables()
{
    BrokerProcess broker;
    RIG_STEP(broker.start(Patience));
    MqttProbe bridge(broker.port(), {});
    RIG_STEP(bridge.start(Patience));
    bridge.publish(QStringLiteral("rvc/tt1/status"), "online", true);
    bridge.publish(QStringLiteral("club/rvc/tt9/status"), "online", true);
    bridge.publish(QStringLiteral("club/rvc/Big/status"), "online", true);
    bridge.publish(QStringLiteral("club/rvc/tt8/state"), "{}", true);

    BrokerTurntables::Options options = optionsFor(broker);
    options.root = QStringLiteral("club/rvc");
    BrokerTurntables turntables(options);
    turntables.start();
    QTRY_COMPARE_WITH_TIMEOUT(turntables.connection(), BrokerTurntables::Connection::Connected, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 1, Patience);
    // Whatever else the broker keeps has had its chance to come meanwhile.
    bridge.publish(QStringLiteral("club/rvc/tt7/status"), "online", true);
    // tt7 arrives after any retained message could have, so reaching two, not more, shows the
    // others were left out.
    QTRY_COMPARE_WITH_TIMEOUT(turntables.turntables().size(), 2, Patience);
    // Ordered by ID: tt7 comes before tt9 although it arrived later.
    QCOMPARE(turntables.turntables().constFirst().id, QStringLiteral("tt7"));
    QCOMPARE(turntables.turntables().constLast().id, QStringLiteral("tt9"));
}

// running false means the broker is started, so its port is known, then stopped before the client
// starts. An empty told column matches any failure text, since every string contains the empty
// string. A row with no password sends no user name either.
void TestBrokerTurntables::whyTheBrokerCannotBeHad_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<BrokerTurntables::Connection>("connection");
    // What failure() says, in part.
    QTest::addColumn<QString>("told");
    using Connection = BrokerTurntables::Connection;
    QTest::newRow("nobody listens") << "127.0.0.1" << false << Password << false << "" << Connection::Unreachable
                                    << "cannot reach the broker";
    // Names under ".invalid" are reserved never to resolve, so the lookup fails, and the failure
    // text must name the host.
    QTest::newRow("no such host") << "no-such-broker.invalid" << true << Password << false << ""
                                  << Connection::Unreachable << "no-such-broker.invalid";
    QTest::newRow("wrong password") << "127.0.0.1" << true << "not-it" << false << "" << Connection::NotAuthorised
                                    << "";
    QTest::newRow("no password") << "127.0.0.1" << true << "" << false << "" << Connection::NotAuthorised << "";
    QTest::newRow("all well") << "localhost" << true << Password << false << "" << Connection::Connected << "";
    // TLS never falls back to a plain connection: a CA file that cannot be
    // read keeps the client from starting at all.
    QTest::newRow("CA file not there") << "127.0.0.1" << true << Password << true << "/no/such/ca.crt"
                                       << Connection::TlsFailed << "/no/such/ca.crt";
}

void TestBrokerTurntables::whyTheBrokerCannotBeHad()
{
    QFETCH(QString, host);
    QFETCH(bool, running);
    QFETCH(QString, password);
    QFETCH(bool, tls);
    QFETCH(QString, caFile);
    QFETCH(BrokerTurntables::Connection, connection);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString passwords = folder.filePath(QStringLiteral("passwords"));
    QString output;
    // -c creates the password file and -b takes the password on the command line; the tool's
    // output is shown if it fails.
    QVERIFY2(runTool({QStringLiteral("mosquitto_passwd"), QStringLiteral("-c"), QStringLiteral("-b"), passwords, User,
                      Password},
                     &output),
             qPrintable(output));
    BrokerProcess broker;
    // With anonymous clients refused, a client with no user name is refused by the broker, which
    // is why "no password" ends in NotAuthorised rather than Connected.
    broker.addConfig(QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords));
    RIG_STEP(broker.start(Patience));
    if (!running)
        broker.stop();

    BrokerTurntables::Options options = optionsFor(broker);
    options.broker.host = host;
    options.username = password.isEmpty() ? QString() : User;
    options.password = password;
    options.tls = tls;
    options.caFile = caFile;
    BrokerTurntables turntables(options);
    turntables.start();
    // Right after start() the state is Connecting in every row, even the TLS one: each failure, an
    // unreadable CA file included, is reported only later, from the event loop.
    QCOMPARE(turntables.connection(), BrokerTurntables::Connection::Connecting);
    QTRY_COMPARE_WITH_TIMEOUT(turntables.connection(), connection, Patience);
    QVERIFY2(turntables.failure().contains(told), qPrintable(turntables.failure()));
    // A connection that succeeds must leave failure() empty, not holding text from an earlier
    // attempt.
    if (connection == BrokerTurntables::Connection::Connected)
        QCOMPARE(turntables.failure(), QString());
    // Nothing was published to this broker, so no row lists a turntable, not even the connected
    // one.
    QCOMPARE(turntables.turntables(), QList<Turntable>());
}

QTEST_GUILESS_MAIN(TestBrokerTurntables)
#include "tst_brokerturntables.moc"
