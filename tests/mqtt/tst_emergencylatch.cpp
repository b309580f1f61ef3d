// The life of an emergency stop: which presses reach the line, when it is
// written again, and when it is given up. Each row is a script; "line" is
// what the latch lets go to the RVC.
#include <bridge/EmergencyLatch.h>

#include <QTest>

class TestEmergencyLatch : public QObject
{
    Q_OBJECT
private slots:
    void lineFollowsTheScript_data();
    void lineFollowsTheScript();
};

void TestEmergencyLatch::lineFollowsTheScript_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<bool>("pending");

    // "press"; "open": a line is there to write on (whatever must go,
    // goes); "confirm": the RVC says it holds; "overdue": it did not in
    // time; "release": one went to the line; "lost": the line went away.
    QTest::newRow("a flood of presses writes one stop")
        << QStringList {"open", "press", "press", "press"} << QStringList {"stop"} << true;
    QTest::newRow("confirmed: nothing more goes")
        << QStringList {"open", "press", "confirm", "overdue"} << QStringList {"stop"} << false;
    QTest::newRow("one silence: written once more")
        << QStringList {"open", "press", "overdue"} << QStringList {"stop", "stop"} << true;
    QTest::newRow("two silences: given up")
        << QStringList {"open", "press", "overdue", "overdue"} << QStringList {"stop", "stop"} << false;
    QTest::newRow("no line: held until there is one")
        << QStringList {"press", "press", "open"} << QStringList {"stop"} << true;
    QTest::newRow("a line lost before the answer: it goes on the next")
        << QStringList {"open", "press", "lost", "open"} << QStringList {"stop", "stop"} << true;
    QTest::newRow("a press after a release went is a new stop")
        << QStringList {"open", "press", "release", "press"} << QStringList {"stop", "release", "stop"} << true;
    QTest::newRow("a press after the confirmation is a new stop")
        << QStringList {"open", "press", "confirm", "press"} << QStringList {"stop", "stop"} << true;
}

void TestEmergencyLatch::lineFollowsTheScript()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, line);
    QFETCH(bool, pending);

    EmergencyLatch latch;
    bool open = false;
    QStringList sent;
    for (const QString &step : script) {
        if (step == QLatin1String("press"))
            latch.press();
        else if (step == QLatin1String("open"))
            open = true;
        else if (step == QLatin1String("confirm"))
            latch.confirmed();
        else if (step == QLatin1String("overdue"))
            latch.overdue();
        else if (step == QLatin1String("release")) {
            latch.lineCarriedOther();
            sent << step;
        } else if (step == QLatin1String("lost")) {
            open = false;
            latch.lineLost();
        }
        if (open && latch.mustWrite()) {
            latch.written();
            sent << QStringLiteral("stop");
        }
    }
    QCOMPARE(sent, line);
    QCOMPARE(latch.isPending(), pending);
}

QTEST_GUILESS_MAIN(TestEmergencyLatch)
#include "tst_emergencylatch.moc"
