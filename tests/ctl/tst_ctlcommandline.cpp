#include <client/ExitStatus.h>
#include <ctl/CtlCommandLine.h>

#include <QTest>

using Command = CtlOptions::Command;
using Outcome = CtlCommandLine::Outcome;

Q_DECLARE_METATYPE(CtlOptions::Command)

class TestCtlCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void tlsFollowsItsOptions_data();
    void tlsFollowsItsOptions();
    void refused_data();
    void refused();
    void helpForTheProgramAndEachCommand_data();
    void helpForTheProgramAndEachCommand();
};

namespace {
CtlCommandLine::Result parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("rvc-ctl"));
    return CtlCommandLine::parse(arguments);
}
} // namespace

void TestCtlCommandLine::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("port");
    QTest::addColumn<double>("timeout");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("file");

    const QString sim = QStringLiteral("RVC-simulator");
    QTest::newRow("ports without a port")
        << QStringList {"ports"} << Command::Ports << "" << 2.0 << 0 << 1 << false << "";
    QTest::newRow("status") << QStringList {"--port", "RVC-simulator", "status"} << Command::Status << sim << 2.0 << 0
                            << 1 << false << "";
    QTest::newRow("options after the command") << QStringList {"version", "--port", "/dev/ttyUSB0", "--timeout", "0.5"}
                                               << Command::Version << "/dev/ttyUSB0" << 0.5 << 0 << 1 << false << "";
    QTest::newRow("turn left and wait") << QStringList {"--port", "RVC-simulator", "turn", "48", "--left", "--wait"}
                                        << Command::Turn << sim << 2.0 << 48 << 2 << true << "";
    QTest::newRow("turn right") << QStringList {"--port=RVC-simulator", "turn", "1", "--right"} << Command::Turn << sim
                                << 2.0 << 1 << 1 << false << "";
    QTest::newRow("turn with a leading zero, which a bridge payload refuses")
        << QStringList {"--port", "RVC-simulator", "turn", "07"} << Command::Turn << sim << 2.0 << 7 << 1 << false
        << "";
    QTest::newRow("turn with a plus sign") << QStringList {"--port", "RVC-simulator", "turn", "+48"} << Command::Turn
                                           << sim << 2.0 << 48 << 1 << false << "";
    QTest::newRow("half-turn") << QStringList {"--port", "RVC-simulator", "half-turn", "--wait"} << Command::HalfTurn
                               << sim << 2.0 << 0 << 1 << true << "";
    QTest::newRow("emergency") << QStringList {"--port", "RVC-simulator", "emergency"} << Command::Emergency << sim
                               << 2.0 << 0 << 1 << false << "";
    QTest::newRow("settings save") << QStringList {"--port", "RVC-simulator", "settings", "save", "rvc.json"}
                                   << Command::SettingsSave << sim << 2.0 << 0 << 1 << false << "rvc.json";
    QTest::newRow("dry run needs no port") << QStringList {"settings", "load", "rvc.json", "--dry-run"}
                                           << Command::SettingsLoad << "" << 2.0 << 0 << 1 << false << "rvc.json";
    QTest::newRow("sensortest") << QStringList {"--port", "RVC-simulator", "--timeout", "10", "sensortest", "--json"}
                                << Command::SensorTest << sim << 10.0 << 0 << 1 << false << "";
    QTest::newRow("through a broker, the port an ID")
        << QStringList {"--broker", "layoutpc:1884", "--username", "config", "--password-file", "pw",
                        "--port",   "tt1",           "settings",   "save",   "tt1.json"}
        << Command::SettingsSave << "tt1" << 2.0 << 0 << 1 << false << "tt1.json";
    QTest::newRow("end-session, the ID after it") << QStringList {"--broker", "layoutpc", "end-session", "tt1"}
                                                  << Command::EndSession << "tt1" << 2.0 << 0 << 1 << false << "";
    QTest::newRow("end-session, the ID as --port")
        << QStringList {"--broker", "layoutpc", "--port", "tt2", "end-session"} << Command::EndSession << "tt2" << 2.0
        << 0 << 1 << false << "";
}

void TestCtlCommandLine::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(Command, command);
    QFETCH(QString, port);
    QFETCH(double, timeout);
    QFETCH(int, target);
    QFETCH(int, direction);
    QFETCH(bool, wait);
    QFETCH(QString, file);

    const auto result = parse(arguments);
    QVERIFY2(result.outcome == Outcome::Run, qPrintable(result.text));
    const CtlOptions &o = result.options;
    QCOMPARE(o.command, command);
    QCOMPARE(o.port, port);
    QCOMPARE(o.timeoutSeconds, timeout);
    QCOMPARE(o.target, target);
    QCOMPARE(o.direction, direction);
    QCOMPARE(o.wait, wait);
    QCOMPARE(o.file, file);
}

void TestCtlCommandLine::tlsFollowsItsOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QString>("certFile");
    QTest::addColumn<QString>("keyFile");

    QTest::newRow("plain") << QStringList {} << false << ""
                           << ""
                           << "";
    QTest::newRow("the system's authorities") << QStringList {"--tls"} << true << ""
                                              << ""
                                              << "";
    QTest::newRow("an authority of the layout's own") << QStringList {"--cafile", "ca.crt"} << true << "ca.crt"
                                                      << ""
                                                      << "";
    QTest::newRow("a certificate of the client's own")
        << QStringList {"--cert", "me.crt", "--key", "me.key"} << true << ""
        << "me.crt"
        << "me.key";
}

void TestCtlCommandLine::tlsFollowsItsOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tls);
    QFETCH(QString, caFile);
    QFETCH(QString, certFile);
    QFETCH(QString, keyFile);

    const auto result = parse(QStringList {"--broker", "layoutpc", "--port", "tt1", "status"} + arguments);
    QVERIFY2(result.outcome == Outcome::Run, qPrintable(result.text));
    QCOMPARE(result.options.tls, tls);
    QCOMPARE(result.options.caFile, caFile);
    QCOMPARE(result.options.certFile, certFile);
    QCOMPARE(result.options.keyFile, keyFile);
}

void TestCtlCommandLine::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("nothing") << QStringList {} << "no command";
    QTest::newRow("unknown command") << QStringList {"spin"} << "spin";
    QTest::newRow("no port") << QStringList {"status"} << "--port";
    QTest::newRow("settings alone") << QStringList {"--port", "x", "settings"} << "get, save or load";
    QTest::newRow("unknown settings command") << QStringList {"--port", "x", "settings", "erase"} << "erase";
    QTest::newRow("turn without target") << QStringList {"--port", "x", "turn"} << "needs N";
    QTest::newRow("turn to 0") << QStringList {"--port", "x", "turn", "0"} << "'0'";
    QTest::newRow("turn to 49") << QStringList {"--port", "x", "turn", "49"} << "'49'";
    QTest::newRow("turn both ways") << QStringList {"--port", "x", "turn", "5", "--left", "--right"} << "--left";
    QTest::newRow("option of another command") << QStringList {"--port", "x", "status", "--wait"} << "--wait";
    QTest::newRow("save without file") << QStringList {"--port", "x", "settings", "save"} << "FILE";
    QTest::newRow("stray argument") << QStringList {"--port", "x", "stop", "now"} << "now";
    QTest::newRow("timeout 0") << QStringList {"--port", "x", "--timeout", "0", "status"} << "--timeout";
    QTest::newRow("timeout text") << QStringList {"--port", "x", "--timeout", "soon", "status"} << "--timeout";
    QTest::newRow("turn timeout too long")
        << QStringList {"--port", "x", "--turn-timeout", "4000", "sensortest"} << "--turn-timeout";
    QTest::newRow("unknown option") << QStringList {"--port", "x", "status", "--fast"} << "fast";
    QTest::newRow("broker without an ID") << QStringList {"--broker", "layoutpc", "status"} << "turntable's ID";
    QTest::newRow("user without a broker")
        << QStringList {"--port", "x", "--username", "config", "status"} << "need --broker";
    QTest::newRow("ports on a broker") << QStringList {"--broker", "layoutpc", "ports"} << "--broker";
    QTest::newRow("a password on the command line")
        << QStringList {"--broker", "layoutpc", "--port", "tt1", "--password", "secret", "status"} << "password";
    QTest::newRow("TLS without a broker") << QStringList {"--port", "x", "--tls", "status"} << "need --broker";
    QTest::newRow("an authority without a broker")
        << QStringList {"--port", "x", "--cafile", "ca.crt", "status"} << "need --broker";
    QTest::newRow("a certificate without its key")
        << QStringList {"--broker", "layoutpc", "--port", "tt1", "--cert", "me.crt", "status"} << "--key";
    QTest::newRow("a key without its certificate")
        << QStringList {"--broker", "layoutpc", "--port", "tt1", "--key", "me.key", "status"} << "--cert";
    QTest::newRow("a device through a broker") << QStringList {"--broker", "layoutpc", "--port", "/dev/tt1", "status"}
                                               << "with --broker, --port names a turntable";
    QTest::newRow("end-session without a broker") << QStringList {"--port", "tt1", "end-session"} << "needs --broker";
    QTest::newRow("end-session without an ID")
        << QStringList {"--broker", "layoutpc", "end-session"} << "turntable's ID";
    QTest::newRow("end-session with two IDs")
        << QStringList {"--broker", "layoutpc", "--port", "tt1", "end-session", "tt2"} << "once";
    QTest::newRow("end-session of a device")
        << QStringList {"--broker", "layoutpc", "end-session", "/dev/ttyS0"} << "names a turntable";
}

void TestCtlCommandLine::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    const auto result = parse(arguments);
    QCOMPARE(result.outcome, Outcome::Error);
    QVERIFY2(result.text.contains(mentions), qPrintable(result.text));
    QVERIFY2(!result.text.contains(QLatin1Char('\n')), "a message is one line");
}

void TestCtlCommandLine::helpForTheProgramAndEachCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("program") << QStringList {"--help"} << QStringList {"--port",         "--timeout",
                                                                       "--turn-timeout", "ports",
                                                                       "half-turn",      "settings load FILE",
                                                                       "sensortest",     "end-session [ID]",
                                                                       "--tls",          "--cafile",
                                                                       "--cert",         "--key",
                                                                       "Exit status",    "10 "};
    QTest::newRow("turn") << QStringList {"turn", "--help"} << QStringList {"--left", "--right", "--wait", "1..48"};
    QTest::newRow("settings") << QStringList {"settings", "-h"} << QStringList {"get", "save", "load"};
    QTest::newRow("settings load") << QStringList {"settings", "load", "--help"} << QStringList {"--dry-run", "FILE"};
    QTest::newRow("sensortest") << QStringList {"sensortest", "--help"} << QStringList {"--json", "revolution"};
    QTest::newRow("end-session") << QStringList {"end-session", "--help"} << QStringList {"operator", "[ID]"};
}

void TestCtlCommandLine::helpForTheProgramAndEachCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, mentions);
    const auto result = parse(arguments);
    QCOMPARE(result.outcome, Outcome::Help);
    for (const QString &mention : mentions)
        QVERIFY2(result.text.contains(mention), qPrintable(mention));
}

QTEST_GUILESS_MAIN(TestCtlCommandLine)
#include "tst_ctlcommandline.moc"
