#include "ModelText.h"

#include <link/Datagram.h>
#include <sim/TurntableModel.h>

#include <QTest>

namespace {

constexpr int StepLimit = 100;

// The datagram's bytes name the row, e.g. "C1 05 03 01 02 00 46".
QByteArray tag(const QList<int> &command)
{
    return Datagram::frame(command.first(), std::span<const int>(command.constBegin() + 1, command.size() - 1))
        .toHex(' ')
        .toUpper();
}

TurntableModel::Outputs receive(TurntableModel &model, const QList<int> &command)
{
    return model.receive(command.first(), command.mid(1));
}

// Steps until the bridge stands, collecting every report on the way.
TurntableModel::Outputs runToStandstill(TurntableModel &model)
{
    TurntableModel::Outputs outputs;
    for (int i = 0; i < StepLimit && model.isTurning(); ++i)
        outputs << model.step();
    return outputs;
}

TurntableModel::Setup at(int position, QSet<int> dead = {})
{
    TurntableModel::Setup setup;
    setup.position = position;
    setup.deadSensors = dead;
    return setup;
}

} // namespace

class TestTurntableModel : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void turn_data();
    void turn();
    void newTargetWhileTurning();
    void emergencyStopHoldsUntilReleased();
    void normalStop_data();
    void normalStop();
    void settingsAreStoredAndReadBack();
    void settingsStartFromTheSetup();
};

void TestTurntableModel::answers_data()
{
    QTest::addColumn<QList<int>>("command");
    QTest::addColumn<QString>("expected");
    const auto row = [](const QList<int> &command, const char *expected) {
        QTest::newRow(tag(command).constData()) << command << QString::fromLatin1(expected);
    };
    row({1}, "1 []");
    row({2}, "2 []");
    row({3}, "3 [0, 1]");
    row({4, 1}, "4 [1]");
    row({4}, "4 [0]");
    row({6, 1, 5}, "6 []");
    row({7}, "7 []");
    row({8, 2}, "8 []");
    row({20}, "20 [1, 0, 0]");
    row({51}, "51 [50, 50, 3, 20, 3, 50, 10, 15]");
    row({52}, "52 [0, 0, 127, 50, 50]");
    // A short block is not a write.
    row({51, 9, 9, 9}, "51 [50, 50, 3, 20, 3, 50, 10, 15]");
    row({99, 4}, "99 []");
    // A turn to where the bridge stands ends at once.
    row({5, 1, 1, 0}, "5 []; 10 [0, 1]");
    // Targets the bridge could never reach are answered and ignored.
    row({5, 1, 49, 0}, "5 []");
    row({5, 3, 10, 0}, "5 []");
    row({5}, "5 []");
}

void TestTurntableModel::answers()
{
    QFETCH(QList<int>, command);
    QFETCH(QString, expected);
    TurntableModel model;
    QCOMPARE(modelText(receive(model, command)), expected);
    QVERIFY(!model.isTurning());
}

void TestTurntableModel::turn_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QSet<int>>("dead");
    QTest::addColumn<QList<int>>("command");
    QTest::addColumn<QString>("expected");
    const auto row = [](int start, QSet<int> dead, const QList<int> &command, const char *expected) {
        QTest::newRow(tag(command).constData()) << start << dead << command << QString::fromLatin1(expected);
    };
    row(46, {}, {5, 1, 2, 0}, "5 []; 10 [1, 46]; 10 [1, 47]; 10 [1, 48]; 10 [1, 1]; 10 [0, 2]");
    row(2, {}, {5, 2, 47, 0}, "5 []; 10 [2, 2]; 10 [2, 1]; 10 [2, 48]; 10 [0, 47]");
    // Dead sensors are passed in silence; a dead target still reports the stop.
    row(1, {3, 5}, {5, 1, 5, 0}, "5 []; 10 [1, 1]; 10 [1, 2]; 10 [1, 4]; 10 [0, 5]");
    row(1, {48}, {5, 2, 47, 0}, "5 []; 10 [2, 1]; 10 [0, 47]");
}

void TestTurntableModel::turn()
{
    QFETCH(int, start);
    QFETCH(QSet<int>, dead);
    QFETCH(QList<int>, command);
    QFETCH(QString, expected);
    TurntableModel model(at(start, dead));
    TurntableModel::Outputs outputs = receive(model, command);
    QVERIFY(model.isTurning());
    QCOMPARE(model.motorStatus(), command.at(1));
    outputs << runToStandstill(model);
    QCOMPARE(modelText(outputs), expected);
    QCOMPARE(model.position(), command.at(2));
    QCOMPARE(model.motorStatus(), 0);
}

void TestTurntableModel::newTargetWhileTurning()
{
    TurntableModel model(at(1));
    receive(model, {5, 1, 10, 0});
    model.step();
    model.step();
    QCOMPARE(model.position(), 3);
    QCOMPARE(modelText(receive(model, {5, 2, 47, 0})), QStringLiteral("5 []"));
    QCOMPARE(modelText(runToStandstill(model)), QStringLiteral("10 [2, 2]; 10 [2, 1]; 10 [2, 48]; 10 [0, 47]"));

    receive(model, {5, 1, 10, 0});
    model.step();
    QCOMPARE(model.position(), 48);
    // The new target is where the bridge is now: it stops there.
    QCOMPARE(modelText(receive(model, {5, 1, 48, 0})), QStringLiteral("5 []; 10 [0, 48]"));
    QVERIFY(!model.isTurning());
}

void TestTurntableModel::emergencyStopHoldsUntilReleased()
{
    TurntableModel model(at(1));
    receive(model, {5, 1, 10, 0});
    model.step();
    model.step();
    QCOMPARE(modelText(receive(model, {8, 1})), QStringLiteral("8 []; 10 [3, 3]"));
    QVERIFY(!model.isTurning());
    QVERIFY(model.step().isEmpty());
    QCOMPARE(modelText(receive(model, {3})), QStringLiteral("3 [3, 3]"));

    QCOMPARE(modelText(receive(model, {5, 1, 6, 0})), QStringLiteral("5 []"));
    QVERIFY(!model.isTurning());

    QCOMPARE(modelText(receive(model, {7})), QStringLiteral("7 []"));
    // The release does not resume the refused turn.
    QCOMPARE(modelText(receive(model, {3})), QStringLiteral("3 [0, 3]"));
    receive(model, {5, 1, 5, 0});
    QCOMPARE(modelText(runToStandstill(model)), QStringLiteral("10 [1, 4]; 10 [0, 5]"));
}

void TestTurntableModel::normalStop_data()
{
    QTest::addColumn<QSet<int>>("dead");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");
    // The stop arrives with the bridge at 3, turning right.
    QTest::newRow("next position") << QSet<int> {} << 10 << QStringLiteral("10 [0, 4]");
    QTest::newRow("next sensor dead") << QSet<int> {4, 5} << 10 << QStringLiteral("10 [0, 6]");
    QTest::newRow("target comes first") << QSet<int> {4} << 5 << QStringLiteral("10 [0, 5]");
}

void TestTurntableModel::normalStop()
{
    QFETCH(QSet<int>, dead);
    QFETCH(int, target);
    QFETCH(QString, expected);
    TurntableModel model(at(1, dead));
    receive(model, {5, 1, target, 0});
    model.step();
    model.step();
    QCOMPARE(modelText(receive(model, {8, 2})), QStringLiteral("8 []"));
    QCOMPARE(modelText(runToStandstill(model)), expected);
    QVERIFY(!model.isEmergencyStopped());
    // At a standstill a stop is only answered.
    QCOMPARE(modelText(receive(model, {8, 2})), QStringLiteral("8 []"));
    QVERIFY(!model.isTurning());
}

void TestTurntableModel::settingsAreStoredAndReadBack()
{
    TurntableModel::Setup setup;
    setup.version = {2, 7, 13};
    TurntableModel model(setup);
    QCOMPARE(modelText(receive(model, {20})), QStringLiteral("20 [2, 7, 13]"));
    QCOMPARE(modelText(receive(model, {51, 1, 2, 3, 4, 5, 6, 7, 128})),
             QStringLiteral("51 [1, 2, 3, 4, 5, 6, 7, 128]"));
    QCOMPARE(modelText(receive(model, {52, 9, 8, 7, 6, 5})), QStringLiteral("52 [9, 8, 7, 6, 5]"));
    QCOMPARE(modelText(receive(model, {4, 1})), QStringLiteral("4 [1]"));
    QCOMPARE(modelText(receive(model, {51})), QStringLiteral("51 [1, 2, 3, 4, 5, 6, 7, 128]"));
    QCOMPARE(modelText(receive(model, {52})), QStringLiteral("52 [9, 8, 7, 6, 5]"));
    QCOMPARE(modelText(receive(model, {4})), QStringLiteral("4 [1]"));
}

void TestTurntableModel::settingsStartFromTheSetup()
{
    TurntableModel::Setup setup;
    setup.blockA = {10, 90, 6, 0, 1, 0, 20, 1};
    setup.blockB = {1, 2, 3, 4, 5};
    TurntableModel model(setup);
    QCOMPARE(modelText(receive(model, {51})), QStringLiteral("51 [10, 90, 6, 0, 1, 0, 20, 1]"));
    QCOMPARE(modelText(receive(model, {52})), QStringLiteral("52 [1, 2, 3, 4, 5]"));
}

QTEST_APPLESS_MAIN(TestTurntableModel)
#include "tst_turntablemodel.moc"
