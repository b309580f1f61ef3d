// The cases of tests/protocol-cases.json, which the web panel's own test
// reads too: what the panel takes for a position, a status word or a
// turntable ID, and the payloads it writes, the C++ side reads alike.
#include <link/Protocol.h>
#include <topics/TurntableTopics.h>
#include <bridge/BridgeCommand.h>
#include <bridge/BridgeCommandLine.h>
#include <topics/StatusWords.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

// Registers BridgeCommand with Qt's metatype system so it can be a QTest data column in
// turnPayloads_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(BridgeCommand)

namespace {
// Reads and parses the shared case file anew on every call, once per test or data function. A file
// that cannot be opened ends the whole run through qFatal. Unparsable JSON gives an empty object,
// so the data functions add no rows and positionCount compares 0.
QJsonObject cases()
{
    QFile file(QStringLiteral(RVC_PROTOCOL_CASES));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", RVC_PROTOCOL_CASES, qPrintable(file.errorString()));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Maps the case file's direction words to the protocol's directions. Any other word, an empty or
// missing one included, gives an empty optional. turnPayloads_data passes that on to turnTo as it
// is, and halfTurnPayloads_data turns it into 0.
std::optional<int> direction(const QString &word)
{
    if (word == QLatin1String("right"))
        return Protocol::DirectionRight;
    if (word == QLatin1String("left"))
        return Protocol::DirectionLeft;
    return std::nullopt;
}
} // namespace

class TestProtocolCases : public QObject
{
    Q_OBJECT
private slots:
    void positionCount();
    void positions_data();
    void positions();
    void statusWords();
    void ids_data();
    void ids();
    void turnPayloads_data();
    void turnPayloads();
    void halfTurnPayloads_data();
    void halfTurnPayloads();
};

// The count of positions must match on both sides. A missing key reads as 0 and fails.
void TestProtocolCases::positionCount()
{
    QCOMPARE(cases().value(QLatin1String("positionCount")).toInt(), Protocol::PositionCount);
}

// Adds one row per listed number, valid ones first and then invalid ones, each named by its value.
void TestProtocolCases::positions_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    const QJsonObject positions = cases().value(QLatin1String("positions")).toObject();
    for (const bool valid : {true, false}) {
        for (const QJsonValue value : positions.value(QLatin1String(valid ? "valid" : "invalid")).toArray())
            QTest::addRow("%d", value.toInt()) << value.toInt() << valid;
    }
}

// Checks each value two ways: directly with isPosition, and as a bare payload on position. That
// payload must read as a command exactly when the value is a valid position.
void TestProtocolCases::positions()
{
    QFETCH(int, value);
    QFETCH(bool, valid);
    QCOMPARE(Protocol::isPosition(value), valid);
    // A bare number on set/position is a turn there, as the panel writes it.
    const BridgeCommands::Reading reading
        = BridgeCommands::native(QStringLiteral("position"), QByteArray::number(value));
    QCOMPARE(reading.command.has_value(), valid);
}

// Compares the two lists as sets, so order and repeats on either side don't matter. A word present
// on only one side fails.
void TestProtocolCases::statusWords()
{
    QSet<QString> published;
    for (const char *word : StatusWords::All)
        published.insert(QLatin1String(word));
    QSet<QString> read;
    for (const QJsonValue word : cases().value(QLatin1String("statuses")).toArray())
        read.insert(word.toString());
    QCOMPARE(published, read);
}

// Quotes the row names, so an empty ID still gets a visible row.
void TestProtocolCases::ids_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    const QJsonObject ids = cases().value(QLatin1String("ids")).toObject();
    for (const bool valid : {true, false}) {
        for (const QJsonValue id : ids.value(QLatin1String(valid ? "valid" : "invalid")).toArray())
            QTest::addRow("'%s'", qUtf8Printable(id.toString())) << id.toString() << valid;
    }
}

void TestProtocolCases::ids()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(TurntableTopics::isValidId(id), valid);
}

// Pairs each payload string with the command it must read as. A missing position reads as 0
// through toInt.
void TestProtocolCases::turnPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<BridgeCommand>("command");
    for (const QJsonValue value : cases().value(QLatin1String("turnPayloads")).toArray()) {
        const QJsonObject turn = value.toObject();
        const QByteArray payload = turn.value(QLatin1String("payload")).toString().toUtf8();
        QTest::addRow("%s", payload.constData())
            << payload
            << BridgeCommand::turnTo(turn.value(QLatin1String("position")).toInt(),
                                     direction(turn.value(QLatin1String("direction")).toString()));
    }
}

void TestProtocolCases::turnPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(BridgeCommand, command);
    // QVERIFY2 prints the reader's error text when the payload is rejected. Only then is the whole
    // command compared.
    const BridgeCommands::Reading reading = BridgeCommands::native(QStringLiteral("position"), payload);
    QVERIFY2(reading.command, qPrintable(reading.error));
    QCOMPARE(*reading.command, command);
}

// Maps the expected direction through the same right/left words; an unknown word expects 0.
void TestProtocolCases::halfTurnPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("turns");
    for (const QJsonValue value : cases().value(QLatin1String("halfTurnPayloads")).toArray()) {
        const QJsonObject half = value.toObject();
        const QByteArray payload = half.value(QLatin1String("payload")).toString().toUtf8();
        QTest::addRow("'%s'", payload.constData())
            << payload << direction(half.value(QLatin1String("turns")).toString()).value_or(0);
    }
}

void TestProtocolCases::halfTurnPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, turns);
    // The command must be a HalfTurn and its direction must hold the expected value. A command
    // with no direction never equals optional(0).
    const BridgeCommands::Reading reading = BridgeCommands::native(QStringLiteral("half-turn"), payload);
    QVERIFY2(reading.command, qPrintable(reading.error));
    QCOMPARE(reading.command->kind, BridgeCommand::Kind::HalfTurn);
    QCOMPARE(reading.command->direction, std::optional<int>(turns));
}

QTEST_GUILESS_MAIN(TestProtocolCases)
#include "tst_protocolcases.moc"
