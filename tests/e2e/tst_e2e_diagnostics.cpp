#include "SimulatorRig.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace E2e;

namespace {

QStringList traced;
QtMessageHandler previousHandler = nullptr;

void recordLinkTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "rvc.link") == 0) {
        traced << message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

class TestE2eDiagnostics : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linkTraceFollowsTheRules_data();
    void linkTraceFollowsTheRules();
};

void TestE2eDiagnostics::init()
{
    traced.clear();
    previousHandler = qInstallMessageHandler(recordLinkTrace);
}

void TestE2eDiagnostics::cleanup()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

void TestE2eDiagnostics::linkTraceFollowsTheRules_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("rvc.link.debug=true") << QStringLiteral("rvc.link.debug=true")
                                         << QStringList {"sent C1 01 00 40", "received C1 01 00 40", "sent C1 03 00 42",
                                                         "received " + logLine(3, {0, 1})};
    QTest::newRow("default rules") << QString() << QStringList {};
}

void TestE2eDiagnostics::linkTraceFollowsTheRules()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, expected);
    QLoggingCategory::setFilterRules(rules);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);

    SimulatorRig rig;
    RIG_STEP(rig.startSimulator({}));
    RIG_STEP(rig.createMainWindow());
    RIG_STEP(rig.connectLink());
    QWidget *operation = nullptr;
    RIG_STEP(rig.openWindow("PushbRVCBedienen", "WindowBedienen", operation));
    QTRY_COMPARE_WITH_TIMEOUT(text(operation, "TextFHuidig"), QStringLiteral("1"), Patience);
    const QDateTime after = QDateTime::currentDateTime();

    const QRegularExpression stamped(QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\S*) (.*)$)"));
    QStringList events;
    QDateTime previous = before;
    for (const QString &line : std::as_const(traced)) {
        const QRegularExpressionMatch match = stamped.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
        QVERIFY2(stamp.isValid() && stamp >= previous && stamp <= after, qPrintable(line));
        previous = stamp;
        events << match.captured(2);
    }
    QCOMPARE(events, expected);
}

QTEST_MAIN(TestE2eDiagnostics)
#include "tst_e2e_diagnostics.moc"
