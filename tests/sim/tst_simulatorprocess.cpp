#include "SerialProbe.h"
#include <tests/support/SimulatorProcess.h>

#include <link/Datagram.h>
#include <platform/PortList.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// Launches the simulator and opens its device, or ends the test function.
#define LAUNCH(...)                                                                                                    \
    do {                                                                                                               \
        launch(__VA_ARGS__);                                                                                           \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {

QByteArray tag(int code, const QList<int> &payload)
{
    return Datagram::frame(code, std::span<const int>(payload.constData(), payload.size())).toHex(' ').toUpper();
}

// Position of the report text "10 [s, p]".
int reportedPosition(const QString &text)
{
    return text.section(QLatin1Char(' '), 2, 2).chopped(1).toInt();
}

int lastIndexStartingWith(const QStringList &list, const QString &prefix, qsizetype before)
{
    for (qsizetype i = before - 1; i >= 0; --i) {
        if (list.at(i).startsWith(prefix))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

class TestSimulatorProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void connectHandshake();
    void turn_data();
    void turn();
    void emergencyStopAndRelease();
    void normalStop();
    void settingsWrittenAreReadBack();
    void faultyLineGivesSameDatagrams_data();
    void faultyLineGivesSameDatagrams();
    void logsEveryValidDatagram_data();
    void logsEveryValidDatagram();
    void virtualPortLivesWithTheProcess_data();
    void virtualPortLivesWithTheProcess();
    void reopeningThePortKeepsServing();
    void commandLine_data();
    void commandLine();

private:
    void launch(const QStringList &arguments);

    std::unique_ptr<SerialProbe> probe_;
    std::unique_ptr<SimulatorProcess> sim_;
};

void TestSimulatorProcess::initTestCase()
{
    QVERIFY2(QFileInfo(SimulatorProcess::program()).isExecutable(), "RVC_SIM must name the built simulator");
}

void TestSimulatorProcess::cleanup()
{
    probe_.reset();
    sim_.reset();
}

void TestSimulatorProcess::launch(const QStringList &arguments)
{
    sim_ = std::make_unique<SimulatorProcess>();
    probe_ = std::make_unique<SerialProbe>();
    sim_->start(arguments);
    QTRY_VERIFY(!sim_->devicePath().isEmpty());
    QVERIFY(sim_->devicePath().startsWith(QLatin1String("/dev/")));
    QVERIFY(probe_->open(sim_->devicePath()));
}

void TestSimulatorProcess::connectHandshake()
{
    LAUNCH({});
    probe_->sendBytes(QByteArray::fromHex("C1010040"));
    QTRY_COMPARE(probe_->raw().toHex(' ').toUpper(), QByteArray("C1 01 00 40"));
    QCOMPARE(probe_->datagrams(), QStringList {"1 []"});
}

void TestSimulatorProcess::turn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<int>>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow(tag(5, {1, 2, 0}).constData())
        << QStringList {"--position", "46"} << QList<int> {5, 1, 2, 0}
        << QStringList {"5 []", "10 [1, 46]", "10 [1, 47]", "10 [1, 48]", "10 [1, 1]", "10 [0, 2]"};
    QTest::newRow(tag(5, {2, 47, 0}).constData())
        << QStringList {"--position", "2"} << QList<int> {5, 2, 47, 0}
        << QStringList {"5 []", "10 [2, 2]", "10 [2, 1]", "10 [2, 48]", "10 [0, 47]"};
    QTest::newRow((tag(5, {1, 6, 0}) + " dead 3,6").constData())
        << QStringList {"--position", "1", "--missing", "3,6"} << QList<int> {5, 1, 6, 0}
        << QStringList {"5 []", "10 [1, 1]", "10 [1, 2]", "10 [1, 4]", "10 [1, 5]", "10 [0, 6]"};
    QTest::newRow((tag(5, {1, 9, 0}) + " at target").constData())
        << QStringList {"--position", "9"} << QList<int> {5, 1, 9, 0} << QStringList {"5 []", "10 [0, 9]"};
}

void TestSimulatorProcess::turn()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, command);
    QFETCH(QStringList, expected);
    LAUNCH(arguments + QStringList {"--step-ms", "5"});
    probe_->send(command.first(), command.mid(1));
    QTRY_COMPARE(probe_->datagrams(), expected);
    probe_->send(3);
    QTRY_COMPARE(probe_->datagrams().constLast(), QStringLiteral("3 [0, %1]").arg(command.at(2)));
}

void TestSimulatorProcess::emergencyStopAndRelease()
{
    LAUNCH({"--step-ms", "20"});
    probe_->send(5, {1, 40, 0});
    QTRY_VERIFY(probe_->datagrams().size() >= 2);
    probe_->send(8, {1});
    QTRY_VERIFY(probe_->datagrams().constLast().startsWith(QLatin1String("10 [3, ")));

    // The bridge halts where it was last reported, with nothing in between.
    const QStringList stream = probe_->datagrams();
    const qsizetype answer = stream.indexOf(QStringLiteral("8 []"));
    QCOMPARE(answer, stream.size() - 2);
    const int lastTurning = lastIndexStartingWith(stream, QStringLiteral("10 [1, "), answer);
    QVERIFY(lastTurning >= 0);
    const int halted = reportedPosition(stream.at(lastTurning));
    QCOMPARE(stream.constLast(), QStringLiteral("10 [3, %1]").arg(halted));

    probe_->clear();
    probe_->send(3);
    QTRY_COMPARE(probe_->datagrams(), QStringList {QStringLiteral("3 [3, %1]").arg(halted)});
    probe_->send(5, {1, 45, 0});
    QTRY_COMPARE(probe_->datagrams().size(), 2);
    probe_->send(7);
    QTRY_COMPARE(probe_->datagrams().size(), 3);
    probe_->send(3);
    // Neither the refused turn nor the release moved the bridge.
    QTRY_COMPARE(probe_->datagrams(),
                 (QStringList {QStringLiteral("3 [3, %1]").arg(halted), "5 []", "7 []",
                               QStringLiteral("3 [0, %1]").arg(halted)}));

    probe_->clear();
    const int next = halted % 48 + 1;
    probe_->send(5, {1, next, 0});
    QTRY_COMPARE(
        probe_->datagrams(),
        (QStringList {"5 []", QStringLiteral("10 [1, %1]").arg(halted), QStringLiteral("10 [0, %1]").arg(next)}));
}

void TestSimulatorProcess::normalStop()
{
    LAUNCH({"--step-ms", "20"});
    probe_->send(5, {1, 40, 0});
    QTRY_VERIFY(probe_->datagrams().size() >= 2);
    probe_->send(8, {2});
    QTRY_VERIFY(probe_->datagrams().constLast().startsWith(QLatin1String("10 [0, ")));

    // The answer comes first; the bridge stops at the very next position.
    const QStringList stream = probe_->datagrams();
    const qsizetype answer = stream.indexOf(QStringLiteral("8 []"));
    QCOMPARE(answer, stream.size() - 2);
    const int lastTurning = lastIndexStartingWith(stream, QStringLiteral("10 [1, "), answer);
    QVERIFY(lastTurning >= 0);
    const int stopped = reportedPosition(stream.at(lastTurning)) + 1;
    QCOMPARE(stream.constLast(), QStringLiteral("10 [0, %1]").arg(stopped));

    probe_->clear();
    probe_->send(3);
    QTRY_COMPARE(probe_->datagrams(), QStringList {QStringLiteral("3 [0, %1]").arg(stopped)});
}

void TestSimulatorProcess::settingsWrittenAreReadBack()
{
    LAUNCH({"--version", "2,7,13"});
    const QList<QPair<QList<int>, QString>> exchanges {
        {{20}, "20 [2, 7, 13]"},
        {{51}, "51 [50, 50, 3, 20, 3, 50, 10, 15]"},
        {{52}, "52 [0, 0, 127, 50, 50]"},
        {{51, 10, 90, 5, 25, 4, 60, 20, 12}, "51 [10, 90, 5, 25, 4, 60, 20, 12]"},
        {{52, 1, 2, 100, 40, 30}, "52 [1, 2, 100, 40, 30]"},
        {{51}, "51 [10, 90, 5, 25, 4, 60, 20, 12]"},
        {{52}, "52 [1, 2, 100, 40, 30]"},
        {{4, 1}, "4 [1]"},
        {{4}, "4 [1]"},
    };
    QStringList expected;
    for (const auto &[command, answer] : exchanges) {
        probe_->send(command.first(), command.mid(1));
        expected << answer;
        QTRY_COMPARE(probe_->datagrams(), expected);
    }
}

void TestSimulatorProcess::faultyLineGivesSameDatagrams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("noise");
    QTest::newRow("clean line") << QStringList {} << 0;
    QTest::newRow("noise 7") << QStringList {"--noise", "7"} << 7;
    QTest::newRow("split") << QStringList {"--split"} << 0;
    QTest::newRow("noise 3, split") << QStringList {"--noise", "3", "--split"} << 3;
}

void TestSimulatorProcess::faultyLineGivesSameDatagrams()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, noise);
    LAUNCH(arguments + QStringList {"--position", "47", "--step-ms", "5"});
    probe_->send(1);
    QTRY_COMPARE(probe_->datagrams(), QStringList {"1 []"});
    probe_->send(5, {1, 2, 0});
    const QStringList expected {"1 []", "5 []", "10 [1, 47]", "10 [1, 48]", "10 [1, 1]", "10 [0, 2]"};
    QTRY_COMPARE(probe_->datagrams(), expected);

    // Noise comes before every datagram and never contains a start byte.
    const QByteArray raw = probe_->raw();
    QCOMPARE(raw.count(char(0xC1)), expected.size());
    const qsizetype datagramBytes = 4 + 4 + 4 * 6;
    QCOMPARE(raw.size(), datagramBytes + noise * expected.size());
    QCOMPARE(raw.startsWith(char(0xC1)), noise == 0);
}

void TestSimulatorProcess::logsEveryValidDatagram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("answering") << QStringList {} << QStringList {"1 []", "20 [1, 0, 0]", "8 []"};
    QTest::newRow("silent") << QStringList {"--silent"} << QStringList {};
}

void TestSimulatorProcess::logsEveryValidDatagram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, answers);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString logPath = folder.filePath(QStringLiteral("received.log"));
    LAUNCH(arguments + QStringList {"--log", logPath});

    probe_->sendBytes(QByteArray::fromHex("C1010040"));
    // A wrong checksum and a cut-off datagram are not logged; a datagram in
    // two pieces is.
    probe_->sendBytes(QByteArray::fromHex("C10A02010C45"
                                          "C10A02FF"));
    probe_->sendBytes(QByteArray::fromHex("C11400"));
    probe_->sendBytes(QByteArray::fromHex("55"
                                          "C108010249"));
    probe_->send(8, {2});

    const QByteArray expected = "C1 01 00 40\nC1 14 00 55\nC1 08 01 02 4A\n";
    const auto logged = [&logPath] {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE(logged(), expected);
    QTRY_COMPARE(probe_->datagrams(), answers);
    if (answers.isEmpty()) {
        // A silent simulator still takes a full exchange; it only never answers.
        probe_->send(3);
        QTRY_COMPARE(logged(), expected + "C1 03 00 42\n");
        QVERIFY(probe_->raw().isEmpty());
    }
}

void TestSimulatorProcess::virtualPortLivesWithTheProcess_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestSimulatorProcess::virtualPortLivesWithTheProcess()
{
    QFETCH(int, signalNumber);
    const QString name = QStringLiteral("bench-%1").arg(signalNumber);
    LAUNCH({"--name", name});
    const QString link = PortList::virtualPortFolder() + QLatin1Char('/') + name;
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim_->devicePath());
    QVERIFY(PortList::virtualPorts().contains(PortEntry {name, sim_->devicePath()}));

    probe_.reset();
    QSignalSpy finished(&sim_->process(), &QProcess::finished);
    QVERIFY(::kill(static_cast<pid_t>(sim_->process().processId()), signalNumber) == 0);
    QVERIFY(finished.wait(5000));
    QCOMPARE(sim_->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim_->process().exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(link));
}

void TestSimulatorProcess::reopeningThePortKeepsServing()
{
    LAUNCH({"--step-ms", "5"});
    probe_->send(1);
    QTRY_COMPARE(probe_->datagrams(), QStringList {"1 []"});
    probe_->send(2);
    QTRY_COMPARE(probe_->datagrams().size(), 2);

    for (int round = 0; round < 2; ++round) {
        probe_->close();
        probe_->clear();
        QVERIFY(probe_->open(sim_->devicePath()));
        probe_->send(1);
        QTRY_COMPARE(probe_->datagrams(), QStringList {"1 []"});
        probe_->send(5, {1, 3 + round, 0});
        QTRY_COMPARE(probe_->datagrams().constLast(), QStringLiteral("10 [0, %1]").arg(3 + round));
    }
    QCOMPARE(sim_->process().state(), QProcess::Running);
}

void TestSimulatorProcess::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help") << QStringList {"--help"} << 0 << "--missing <list>";
    QTest::newRow("--position 49") << QStringList {"--position", "49"} << 2 << "--position";
    QTest::newRow("--version 1,2") << QStringList {"--version", "1,2"} << 2 << "--version";
    QTest::newRow("--missing 2,x") << QStringList {"--missing", "2,x"} << 2 << "--missing";
    QTest::newRow("--bogus") << QStringList {"--bogus"} << 2 << "bogus";
    QTest::newRow("--log into missing folder") << QStringList {"--log", "/nonexistent/folder/x.log"} << 2 << "--log";
}

void TestSimulatorProcess::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(SimulatorProcess::program(), arguments);
    QVERIFY(finished.wait(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString text
        = QString::fromLocal8Bit(exitCode == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
    QVERIFY2(text.contains(output), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestSimulatorProcess)
#include "tst_simulatorprocess.moc"
