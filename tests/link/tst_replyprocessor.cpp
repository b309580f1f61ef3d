#include "RecordingEffects.h"
#include <tests/support/HexTag.h>

#include <link/Datagram.h>
#include <link/DeviceLink.h>
#include <link/Protocol.h>
#include <link/SharedState.h>

#include <QTest>

class TestReplyProcessor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void answer1Connects();
    void answer2EndsTheLinkAndDropsWaitingRows();
    void answer3_data();
    void answer3();
    void answer4TwiceTogglesBack();
    void answer8Beeps();
    void report10_data();
    void report10();
    void sensorTestMarking_data();
    void sensorTestMarking();
    void sensorTestPositions_data();
    void sensorTestPositions();
    void answer20_data();
    void answer20();
    void settingsBlocksPassRawBytes_data();
    void settingsBlocksPassRawBytes();
    void answer51WithoutPayloadUsesEarlierCells();
    void releasesNextCommand_data();
    void releasesNextCommand();

private:
    // Runs the bytes through the link as one read; returns how many
    // datagrams it processed.
    int deliver(const QByteArray &bytes);

    RecordingEffects effects_;
    DeviceLink link_ {std::make_unique<RecordingPort>(effects_.calls), effects_};
    SharedState &state_ = link_.state();
};

int TestReplyProcessor::deliver(const QByteArray &bytes)
{
    const quint64 before = link_.processedDatagrams();
    link_.receive(bytes);
    return static_cast<int>(link_.processedDatagrams() - before);
}

void TestReplyProcessor::init()
{
    state_ = SharedState {};
    state_.TekstStart = QStringLiteral("Start");
    state_.TekstStop = QStringLiteral("Stop");
    state_.TekstNoodstop = QStringLiteral("Noodstop");
    effects_.calls.clear();
    effects_.polarityRed = false;
}

void TestReplyProcessor::answer1Connects()
{
    for (bool commOpen : {true, false}) {
        init();
        state_.CommOpen = commOpen;
        QCOMPARE(deliver(Datagram::frame(Protocol::CmdVerbinden)), 1);
        QCOMPARE(effects_.calls, (QStringList {"RVC green", "caption Stop"}));
        QVERIFY(state_.RvcOpen);
        QCOMPARE(state_.CommOpen, commOpen);
    }
}

void TestReplyProcessor::answer2EndsTheLinkAndDropsWaitingRows()
{
    state_.CommOpen = true;
    state_.RvcOpen = true;
    state_.BufferUit.append(Protocol::CmdStatusVragen);
    state_.BufferUit.append(Protocol::CmdBrugPoling, {1});

    QCOMPARE(deliver(Datagram::frame(Protocol::CmdVerbreken)), 1);

    // Rows meant for this link must never reach the next one, so none is
    // released to the closed port either.
    QCOMPARE(effects_.calls,
             (QStringList {"RVC red", "Comm red", "port selector enabled", "caption Start", "close port"}));
    QVERIFY(!state_.RvcOpen);
    QVERIFY(!state_.CommOpen);
    QCOMPARE(state_.BufferUit.BufferUitTeller(), 0);
    QCOMPARE(state_.Receiver.DatagramInFase(), int(DatagramReceiver::WaitingForStart));
}

void TestReplyProcessor::answer3_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("status");
    auto row = [](int motor, int position, int target, const char *status) {
        const QByteArray frame = Datagram::frame(Protocol::CmdStatusVragen, {motor, position});
        QTest::newRow(hexName(frame).constData()) << frame << target << QString::fromLatin1(status);
    };
    row(0, 5, 7, "status unchanged on red");
    row(0, 7, 7, "status Stop on red");
    row(1, 12, 30, "status >>> on dark green");
    row(2, 12, 30, "status <<< on dark green");
    row(5, 12, 30, "status <<< on dark green");
}

void TestReplyProcessor::answer3()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, target);
    QFETCH(QString, status);
    state_.DraaiPositieDoel = target;

    QCOMPARE(deliver(frame), 1);

    const int motor = frame[3];
    const int position = frame[4];
    QCOMPARE(effects_.calls, (QStringList {QStringLiteral("position %1").arg(position), status, "repaint"}));
    QCOMPARE(state_.DraaiPositieHuidig, position);
    QCOMPARE(state_.MotorStatus, motor);
    QCOMPARE(state_.NoodstopStatus, 0);
}

void TestReplyProcessor::answer4TwiceTogglesBack()
{
    const QByteArray frame = Datagram::frame(Protocol::CmdBrugPoling, {1});
    deliver(frame);
    QCOMPARE(effects_.calls, (QStringList {"polarity red", "repaint"}));
    QVERIFY(state_.BrugPoling);

    effects_.calls.clear();
    deliver(frame);
    QCOMPARE(effects_.calls, (QStringList {"polarity dark green", "repaint"}));
    QVERIFY(!state_.BrugPoling);
    QVERIFY(!effects_.polarityRed);
}

void TestReplyProcessor::answer8Beeps()
{
    QCOMPARE(deliver(Datagram::frame(Protocol::CmdStop, {Protocol::StopNormal})), 1);
    QCOMPARE(effects_.calls, QStringList {"beep"});
}

void TestReplyProcessor::report10_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<int>("noodstop");
    auto row = [](int motor, QStringList status, int noodstop) {
        const QByteArray frame = Datagram::frame(Protocol::CmdPositieMelding, {motor, 12});
        QTest::newRow(hexName(frame).constData()) << frame << status << noodstop;
    };
    // An emergency stop requested by the user (1) is left alone unless the
    // RVC reports one.
    row(0, {"status Stop on light red"}, 1);
    row(1, {"status >>> on dark green"}, 1);
    row(2, {"status <<< on dark green"}, 1);
    row(3, {"status Noodstop on red"}, 3);
    row(4, {}, 1);
}

void TestReplyProcessor::report10()
{
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, status);
    QFETCH(int, noodstop);
    state_.NoodstopStatus = 1;

    QCOMPARE(deliver(frame), 1);

    QCOMPARE(effects_.calls, QStringList {"position 12"} + status + QStringList {"repaint"});
    QCOMPARE(state_.DraaiPositieHuidig, 12);
    QCOMPARE(state_.MotorStatus, static_cast<int>(frame[3]));
    QCOMPARE(state_.NoodstopStatus, noodstop);
}

void TestReplyProcessor::sensorTestMarking_data()
{
    QTest::addColumn<bool>("sensorTest");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("marking");
    QTest::newRow("no test") << false << false << QStringList {};
    QTest::newRow("no test, sound on") << false << true << QStringList {};
    QTest::newRow("test, silent") << true << false << QStringList {"mark 12"};
    QTest::newRow("test, sound on") << true << true << QStringList {"mark 12", "beep"};
}

void TestReplyProcessor::sensorTestMarking()
{
    QFETCH(bool, sensorTest);
    QFETCH(bool, sound);
    QFETCH(QStringList, marking);
    state_.SensorTest = sensorTest;
    state_.SensorTestGeluid = sound;

    QCOMPARE(deliver(Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorRight, 12})), 1);

    QCOMPARE(effects_.calls, (QStringList {"position 12", "status >>> on dark green", "repaint"} + marking));
}

void TestReplyProcessor::sensorTestPositions_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("marked");
    for (int position : {0, 1, 48, 49, 128}) {
        const QByteArray frame = Datagram::frame(Protocol::CmdPositieMelding, {Protocol::MotorRight, position});
        QTest::newRow(hexName(frame).constData()) << frame << (position >= 1 && position <= 48);
    }
}

void TestReplyProcessor::sensorTestPositions()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, marked);
    state_.SensorTest = true;

    QCOMPARE(deliver(frame), 1);

    const int position = static_cast<unsigned char>(frame[4]);
    QCOMPARE(state_.DraaiPositieHuidig, position);
    QCOMPARE(effects_.calls.contains(QStringLiteral("mark %1").arg(position)), marked);
    QCOMPARE(effects_.calls.size(), marked ? 4 : 3);
}

void TestReplyProcessor::answer20_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    auto row = [](std::initializer_list<int> payload, const char *text) {
        const QByteArray frame = Datagram::frame(Protocol::CmdVersieVragen, payload);
        QTest::newRow(hexName(frame).constData()) << frame << QString::fromLatin1(text);
    };
    row({1, 5, 12}, "Versie: 1,5 Build: 12");
    row({10, 0, 128}, "Versie: 10,0 Build: 128");
}

void TestReplyProcessor::answer20()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    QCOMPARE(deliver(frame), 1);
    QCOMPARE(effects_.calls, QStringList {QStringLiteral("version ") + text});
}

void TestReplyProcessor::settingsBlocksPassRawBytes_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("call");
    auto row = [](int code, std::initializer_list<int> payload, const char *call) {
        const QByteArray frame = Datagram::frame(code, payload);
        QTest::newRow(hexName(frame).constData()) << frame << QString::fromLatin1(call);
    };
    // Byte 4 of block A travels as the correction plus 20; the slider
    // subtracts it, not reply processing.
    row(Protocol::CmdInstellingenA, {50, 50, 3, 20, 3, 50, 10, 15}, "block A 50 50 3 20 3 50 10 15");
    row(Protocol::CmdInstellingenB, {1, 2, 3, 4, 5}, "block B 1 2 3 4 5");
    row(Protocol::CmdInstellingenB, {1, 2, 3, 4, 5, 6, 7, 8}, "block B 1 2 3 4 5");
}

void TestReplyProcessor::settingsBlocksPassRawBytes()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, call);
    QCOMPARE(deliver(frame), 1);
    QCOMPARE(effects_.calls, QStringList {call});
}

void TestReplyProcessor::answer51WithoutPayloadUsesEarlierCells()
{
    QCOMPARE(deliver(Datagram::frame(99, {1, 2, 3, 4, 5, 6, 7, 8})), 1);
    QCOMPARE(deliver(Datagram::frame(Protocol::CmdInstellingenB, {9, 9})), 1);
    effects_.calls.clear();

    QCOMPARE(deliver(Datagram::frame(Protocol::CmdInstellingenA)), 1);
    QCOMPARE(effects_.calls, QStringList {"block A 9 9 3 4 5 6 7 8"});
}

void TestReplyProcessor::releasesNextCommand_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("onlyReleases");
    auto row = [](int code, std::initializer_list<int> payload, bool onlyReleases) {
        const QByteArray frame = Datagram::frame(code, payload);
        QTest::newRow(hexName(frame).constData()) << frame << onlyReleases;
    };
    // Answer 2 ends the link instead (answer2EndsTheLinkAndDropsWaitingRows).
    row(Protocol::CmdVerbinden, {}, false);
    row(Protocol::CmdStatusVragen, {0, 5}, false);
    row(Protocol::CmdBrugPoling, {1}, false);
    row(Protocol::CmdStop, {2}, false);
    row(Protocol::CmdPositieMelding, {1, 12}, false);
    row(Protocol::CmdVersieVragen, {1, 5, 12}, false);
    row(Protocol::CmdInstellingenA, {50, 50, 3, 20, 3, 50, 10, 15}, false);
    row(Protocol::CmdInstellingenB, {1, 2, 3, 4, 5}, false);
    row(Protocol::CmdDraaiNaar, {1, 12, 0}, true);
    row(Protocol::CmdRelais, {1, 3}, true);
    row(Protocol::CmdNoodstopOpheffen, {}, true);
    row(0, {}, true);
    row(9, {7}, true);
    row(99, {}, true);
    row(128, {128}, true);
}

void TestReplyProcessor::releasesNextCommand()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, onlyReleases);

    QCOMPARE(deliver(frame), 1);
    const QStringList withEmptyQueue = effects_.calls;
    QVERIFY(!withEmptyQueue.join('\n').contains(QStringLiteral("send")));
    if (onlyReleases)
        QVERIFY(withEmptyQueue.isEmpty());

    init();
    state_.BufferUit.append(Protocol::CmdStatusVragen);
    state_.BufferUit.append(Protocol::CmdVersieVragen);
    QCOMPARE(deliver(frame), 1);
    QCOMPARE(effects_.calls, withEmptyQueue + QStringList {"send C1 03 00 42"});
    QCOMPARE(state_.BufferUit.BufferUitTeller(), 1);
}

QTEST_APPLESS_MAIN(TestReplyProcessor)
#include "tst_replyprocessor.moc"
