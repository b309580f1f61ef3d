#include <client/ExitStatus.h>
#include <client/PortChoice.h>

#include <QTest>

Q_DECLARE_METATYPE(PortOpenFailure::Kind)

class TestPortChoice : public QObject
{
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void openFailed_data();
    void openFailed();
};

void TestPortChoice::resolve_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("opens");
    QTest::newRow("name of a system port") << "ttyUSB0"
                                           << "/dev/ttyUSB0";
    QTest::newRow("name of a virtual port") << "RVC-simulator"
                                            << "/dev/pts/7";
    QTest::newRow("device path") << "/dev/ttyACM3"
                                 << "/dev/ttyACM3";
    QTest::newRow("unknown name") << "ttyUSB9"
                                  << "";
}

void TestPortChoice::resolve()
{
    QFETCH(QString, given);
    QFETCH(QString, opens);
    const QList<PortEntry> ports {{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
                                  {QStringLiteral("RVC-simulator"), QStringLiteral("/dev/pts/7")}};
    const std::optional<PortEntry> port = PortChoice::resolve(given, ports);
    QCOMPARE(port ? port->systemLocation : QString(), opens);
    if (!port) {
        const PortChoice::Problem problem = PortChoice::unknownName(given);
        QCOMPARE(problem.status, ExitStatus::PortMissing);
        QVERIFY(problem.message.contains(given));
    }
}

void TestPortChoice::openFailed_data()
{
    QTest::addColumn<PortOpenFailure::Kind>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("not found") << PortOpenFailure::Kind::NotFound << ExitStatus::PortMissing
                               << QStringList {"/dev/ttyUSB0:", "does not exist"};
    QTest::newRow("busy") << PortOpenFailure::Kind::Busy << ExitStatus::PortBusy
                          << QStringList {"/dev/ttyUSB0:", "busy", "another program"};
    QTest::newRow("no access") << PortOpenFailure::Kind::NoAccess << ExitStatus::PortNoAccess
                               << QStringList {"/dev/ttyUSB0:", "permission", "'dialout'",
                                               "sudo usermod -aG dialout $USER"};
    QTest::newRow("other") << PortOpenFailure::Kind::Other << ExitStatus::PortFailed
                           << QStringList {"/dev/ttyUSB0:", "cannot be opened", "(Input/output error)"};
}

void TestPortChoice::openFailed()
{
    QFETCH(PortOpenFailure::Kind, kind);
    QFETCH(int, status);
    QFETCH(QStringList, mentions);
    const PortChoice::Problem problem
        = PortChoice::openFailed(QStringLiteral("/dev/ttyUSB0"), {kind, QStringLiteral("Input/output error")});
    QCOMPARE(problem.status, status);
    for (const QString &mention : mentions)
        QVERIFY2(problem.message.contains(mention), qPrintable(problem.message));
    QVERIFY(!problem.message.contains(QLatin1Char('\n')));
}

QTEST_GUILESS_MAIN(TestPortChoice)
#include "tst_portchoice.moc"
