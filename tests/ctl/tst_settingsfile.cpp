#include <ctl/SettingsFile.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Outcome = SettingsFile::Reading::Outcome;

Q_DECLARE_METATYPE(SettingsFile::Reading::Outcome)

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void writtenFileReadsBackTheSameBytes();
    void writtenFileNamesAndShowsEverySetting();
    void refused_data();
    void refused();
};

namespace {

SettingsWire sample()
{
    // Away from every initial value, and both ends of CorrectieEind's offset.
    return {{10, 90, 6, 0, 1, 100, 20, 20}, {1, 2, 3, 126, 127}};
}

QByteArray sampleFile()
{
    return SettingsFile::write(QStringLiteral("Versie: 2,7 Build: 13"), sample(),
                               QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
}

QJsonObject sampleObject()
{
    return QJsonDocument::fromJson(sampleFile()).object();
}

QByteArray serialised(const QJsonObject &root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The sample file with one setting replaced, added or (undefined) removed.
QByteArray withSetting(const char *key, const QJsonValue &value)
{
    QJsonObject root = sampleObject();
    QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    if (value.isUndefined())
        settings.remove(QLatin1String(key));
    else
        settings.insert(QLatin1String(key), value);
    root.insert(QStringLiteral("settings"), settings);
    return serialised(root);
}

// The sample file with another wire value for one setting.
QByteArray withWire(const char *key, const QJsonValue &wire)
{
    QJsonObject setting
        = sampleObject().value(QStringLiteral("settings")).toObject().value(QLatin1String(key)).toObject();
    setting.insert(QStringLiteral("wire"), wire);
    return withSetting(key, setting);
}

} // namespace

void TestSettingsFile::writtenFileReadsBackTheSameBytes()
{
    const SettingsFile::Reading reading = SettingsFile::read(sampleFile(), QStringLiteral("rvc.json"));
    QVERIFY2(reading.outcome == Outcome::Ok, qPrintable(reading.problems.join(QLatin1Char('\n'))));
    QVERIFY(reading.problems.isEmpty());
    QVERIFY(reading.wire == sample());
}

void TestSettingsFile::writtenFileNamesAndShowsEverySetting()
{
    const QJsonObject root = QJsonDocument::fromJson(sampleFile()).object();
    QCOMPARE(root.value(QStringLiteral("formatVersion")).toInt(), SettingsFile::FormatVersion);
    QCOMPARE(root.value(QStringLiteral("firmwareVersion")).toString(), QStringLiteral("Versie: 2,7 Build: 13"));
    QCOMPARE(root.value(QStringLiteral("time")).toString(), QStringLiteral("2024-03-01T12:30:00Z"));
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    QCOMPARE(settings.size(), SettingsCatalogue::ParameterCount);
    const auto setting = [&](const char *key) { return settings.value(QLatin1String(key)).toObject(); };
    // The wire byte, and the text and name the settings window shows for it.
    QCOMPARE(setting("CorrectieEind").value(QStringLiteral("wire")).toInt(), 0);
    QCOMPARE(setting("CorrectieEind").value(QStringLiteral("text")).toString(), QStringLiteral("-20%"));
    QCOMPARE(setting("CorrectieEind").value(QStringLiteral("name")).toString(),
             QStringLiteral("Speed correction at target"));
    QCOMPARE(setting("VertragingPWMUit").value(QStringLiteral("text")).toString(), QStringLiteral("12.7s"));
    QCOMPARE(setting("PWM").value(QStringLiteral("text")).toString(), QStringLiteral("20kHz"));
    QCOMPARE(setting("AfremOptrek").value(QStringLiteral("text")).toString(), QStringLiteral("0.6s"));
}

void TestSettingsFile::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Outcome>("outcome");
    // What the one message must say, beginning with file name and line.
    QTest::addColumn<QStringList>("mentions");

    // The written file holds one member a line, the settings in key order
    // from line 5, five lines each: key, name, text, wire, closing brace.
    QTest::newRow("wire above the range") << withWire("CorrectieEind", 45) << Outcome::Refused
                                          << QStringList {"rvc.json:18: ", "CorrectieEind", "45", "0..40", "-20%..20%"};
    QTest::newRow("wire below the range")
        << withWire("PWM", 0) << Outcome::Refused << QStringList {"rvc.json:33: ", "PWM", "1..20", "1kHz..20kHz"};
    QTest::newRow("wire not a number") << withWire("VertragingPWMUit", QStringLiteral("max")) << Outcome::Refused
                                       << QStringList {"VertragingPWMUit", "whole number", "0..127"};
    QTest::newRow("wire a fraction") << withWire("AfremOptrek", 5.5) << Outcome::Refused
                                     << QStringList {"rvc.json:8: ", "AfremOptrek", "0..6", "0.0s..0.6s"};
    QTest::newRow("unknown setting") << withSetting("Snelheid", QJsonObject {{QStringLiteral("wire"), 1}})
                                     << Outcome::Refused
                                     << QStringList {"rvc.json:35: ", "unknown setting \"Snelheid\""};
    QTest::newRow("missing setting") << withSetting("PWM", QJsonValue::Undefined) << Outcome::Refused
                                     << QStringList {"rvc.json:4: ", "PWM is missing", "1..20"};
    QJsonObject version2 = sampleObject();
    version2.insert(QStringLiteral("formatVersion"), 2);
    QTest::newRow("format version 2") << serialised(version2) << Outcome::Refused
                                      << QStringList {"rvc.json:3: ", "formatVersion must be 1"};
    QTest::newRow("cut short") << sampleFile().chopped(40) << Outcome::NotJson
                               << QStringList {"rvc.json:", "not valid JSON"};
    QTest::newRow("empty") << QByteArray() << Outcome::NotJson << QStringList {"rvc.json:1: ", "not valid JSON"};
    QTest::newRow("no settings") << QByteArray("{\n  \"formatVersion\": 1\n}\n") << Outcome::Refused
                                 << QStringList {"no \"settings\" object"};
}

void TestSettingsFile::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, mentions);
    const SettingsFile::Reading reading = SettingsFile::read(file, QStringLiteral("rvc.json"));
    QCOMPARE(reading.outcome, outcome);
    QCOMPARE(reading.problems.size(), 1);
    const QString message = reading.problems.constFirst();
    for (const QString &mention : mentions)
        QVERIFY2(message.contains(mention), qPrintable(message));
    // Nothing of a refused file is passed on.
    QVERIFY(reading.wire == SettingsWire {});
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
