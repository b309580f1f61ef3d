// The settings backup against the simulator: save, change, load, get; and
// files that must be refused before anything reaches the RVC.
#include "CtlRig.h"

#include <client/ExitStatus.h>
#include <link/Datagram.h>
#include <link/Protocol.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Wire bytes away from every initial value, CorrectieEind at its lowest.
const QStringList StartBlocks {"--block-a", "10,90,6,0,1,100,20,20", "--block-b", "1,2,3,126,127"};

QJsonObject settingsOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("settings")).toObject();
}

QJsonObject settingsInFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? settingsOf(file.readAll()) : QJsonObject();
}

int wire(const QJsonObject &settings, const char *key)
{
    return settings.value(QLatin1String(key)).toObject().value(QStringLiteral("wire")).toInt(-1);
}

// A copy of a settings file with other wire values; the texts stay as they
// were, since only the wire values are read back.
bool writeChanged(const QString &from, const QString &to, const QList<std::pair<const char *, int>> &changes)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    for (const auto &[key, value] : changes) {
        QJsonObject setting = settings.value(QLatin1String(key)).toObject();
        setting.insert(QStringLiteral("wire"), value);
        settings.insert(QLatin1String(key), setting);
    }
    root.insert(QStringLiteral("settings"), settings);
    QFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(QJsonDocument(root).toJson()) > 0;
}

bool writesSettings(const QStringList &datagrams)
{
    for (const QString &line : datagrams)
        if (line.startsWith(QLatin1String("C1 33 08")) || line.startsWith(QLatin1String("C1 34 05")))
            return true;
    return false;
}

} // namespace

class TestCtlSettings : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void getShowsTheSettingsWindowTexts();
    void speedsAreCoupledBeforeWriting();
    void refusedFileSendsNothing_data();
    void refusedFileSendsNothing();
    void failedSaveLeavesNothingHalfWritten_data();
    void failedSaveLeavesNothingHalfWritten();
};

void TestCtlSettings::roundTrip()
{
    CtlRig rig;
    RIG_STEP(rig.startSimulator(StartBlocks));
    const QString saved = rig.path(QStringLiteral("saved.json"));
    const QString changed = rig.path(QStringLiteral("changed.json"));

    const CtlRig::Run save = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("save"), saved});
    QVERIFY2(save.exitCode == ExitStatus::Ok, qPrintable(save.err));
    const QJsonObject savedSettings = settingsInFile(saved);
    QCOMPARE(savedSettings.size(), 13);
    QCOMPARE(wire(savedSettings, "SnelheidMaximum"), 90);
    QCOMPARE(wire(savedSettings, "CorrectieEind"), 0);
    QCOMPARE(wire(savedSettings, "VertragingPWMUit"), 127);

    // Two values changed in the simulator through another file.
    QVERIFY(writeChanged(saved, changed, {{"SnelheidMaximum", 70}, {"VertragingBel", 40}}));
    const CtlRig::Run change = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("load"), changed});
    QVERIFY2(change.exitCode == ExitStatus::Ok, qPrintable(change.err));
    const QByteArray blockB = Datagram::frame(Protocol::CmdInstellingenB, {1, 40, 3, 126, 127});
    QVERIFY(rig.loggedDatagrams().contains(QString::fromLatin1(blockB.toHex(' ').toUpper())));
    const CtlRig::Run afterChange
        = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("--json")});
    QCOMPARE(wire(settingsOf(afterChange.out.toUtf8()), "SnelheidMaximum"), 70);
    QCOMPARE(wire(settingsOf(afterChange.out.toUtf8()), "VertragingBel"), 40);

    const CtlRig::Run restore = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("load"), saved});
    QVERIFY2(restore.exitCode == ExitStatus::Ok, qPrintable(restore.err));
    const CtlRig::Run get
        = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("--json")});
    QCOMPARE(get.exitCode, ExitStatus::Ok);
    QCOMPARE(settingsOf(get.out.toUtf8()), savedSettings);
}

void TestCtlSettings::getShowsTheSettingsWindowTexts()
{
    CtlRig rig;
    RIG_STEP(rig.startSimulator(StartBlocks + QStringList {"--version", "3,1,4"}));
    const CtlRig::Run get = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("get")});
    QCOMPARE(get.exitCode, ExitStatus::Ok);
    const QStringList lines = get.outLines();
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.constFirst(), QStringLiteral("RVC software version: Versie: 3,1 Build: 4"));
    // The window's order, names and texts, then the wire byte.
    const QList<QStringList> expected {
        {"Minimum", "speed", "10%", "wire", "10"},
        {"Maximum", "speed", "90%", "wire", "90"},
        {"Accelaration/deceleration", "0.6s", "wire", "6"},
        {"Positions", "deceleration", "1", "wire", "1"},
        {"Speed", "correction", "at", "target", "-20%", "wire", "0"},
    };
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(lines.at(i + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts), expected.at(i));
    QCOMPARE(lines.constLast().split(QLatin1Char(' '), Qt::SkipEmptyParts),
             (QStringList {"Delay", "bridge", "voltage", "12.7s", "wire", "127"}));
}

void TestCtlSettings::speedsAreCoupledBeforeWriting()
{
    CtlRig rig;
    RIG_STEP(rig.startSimulator({}));
    const QString saved = rig.path(QStringLiteral("saved.json"));
    const QString crossed = rig.path(QStringLiteral("crossed.json"));
    QCOMPARE(rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("save"), saved}).exitCode, ExitStatus::Ok);
    QVERIFY(writeChanged(saved, crossed, {{"SnelheidMinimum", 80}, {"SnelheidMaximum", 60}}));

    const CtlRig::Run load = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("load"), crossed});
    QVERIFY2(load.exitCode == ExitStatus::Ok, qPrintable(load.err));
    QVERIFY2(load.out.contains(QLatin1String("SnelheidMinimum 80% lies above SnelheidMaximum 60%")),
             qPrintable(load.out));
    const QJsonObject settings = settingsOf(
        rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("--json")}).out.toUtf8());
    QCOMPARE(wire(settings, "SnelheidMinimum"), 60);
    QCOMPARE(wire(settings, "SnelheidMaximum"), 60);
}

void TestCtlSettings::refusedFileSendsNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("out of range") << QByteArray() << ExitStatus::FileRefused
                                  << QStringList {"load.json:18: ", "CorrectieEind", "45", "0..40"};
    QTest::newRow("not JSON") << QByteArray("{\n  \"formatVersion\": 1,\n  \"settings\": {\n")
                              << ExitStatus::FileNotJson << QStringList {"load.json:4: ", "not valid JSON"};
}

void TestCtlSettings::refusedFileSendsNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, exitCode);
    QFETCH(QStringList, mentions);
    CtlRig rig;
    RIG_STEP(rig.startSimulator({}));
    const QString file = rig.path(QStringLiteral("load.json"));
    if (contents.isEmpty()) {
        const QString saved = rig.path(QStringLiteral("saved.json"));
        QCOMPARE(rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("save"), saved}).exitCode,
                 ExitStatus::Ok);
        // One value out of its range beside twelve good ones.
        QVERIFY(writeChanged(saved, file, {{"CorrectieEind", 45}, {"SnelheidMaximum", 70}}));
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
    }
    const qsizetype loggedBefore = rig.loggedDatagrams().size();

    const CtlRig::Run load = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("load"), file});
    QCOMPARE(load.exitCode, exitCode);
    QCOMPARE(load.errLines().size(), 1);
    for (const QString &mention : mentions)
        QVERIFY2(load.err.contains(mention), qPrintable(load.err));

    // Refused before the port was opened: the RVC heard nothing at all.
    QCOMPARE(rig.loggedDatagrams().size(), loggedBefore);
    QVERIFY(!writesSettings(rig.loggedDatagrams()));
}

void TestCtlSettings::failedSaveLeavesNothingHalfWritten_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("folder missing") << QStringList {} << "no-such-folder/saved.json" << ExitStatus::FileUnusable
                                    << "cannot write";
    QTest::newRow("RVC silent") << QStringList {"--silent"} << "saved.json" << ExitStatus::NoAnswer << "no answer";
}

void TestCtlSettings::failedSaveLeavesNothingHalfWritten()
{
    QFETCH(QStringList, simulator);
    QFETCH(QString, fileName);
    QFETCH(int, exitCode);
    QFETCH(QString, mentions);
    CtlRig rig;
    RIG_STEP(rig.startSimulator(simulator));
    const QString path = rig.path(fileName);
    const QByteArray earlier("an earlier backup\n");
    QFile old(path);
    const bool hadFile = old.open(QIODevice::WriteOnly) && old.write(earlier) == earlier.size();
    old.close();

    const CtlRig::Run save = rig.ctlOnSimulator({QStringLiteral("settings"), QStringLiteral("save"), path});
    QCOMPARE(save.exitCode, exitCode);
    QCOMPARE(save.errLines().size(), 1);
    QVERIFY2(save.err.contains(mentions), qPrintable(save.err));
    QFile after(path);
    if (hadFile) {
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), earlier);
    } else {
        QVERIFY(!after.exists());
        QVERIFY(rig.loggedDatagrams().isEmpty());
    }
    // No temporary file is left beside it either.
    const QFileInfo info(path);
    QCOMPARE(info.dir().entryList(QDir::Files).filter(info.fileName()).size(), hadFile ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestCtlSettings)
#include "tst_ctl_settings.moc"
