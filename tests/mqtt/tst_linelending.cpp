// Whose the line is, through a session's life and the ways it ends.
#include <bridge/LineLending.h>

#include <QTest>

using Phase = LineLending::Phase;

class TestLineLending : public QObject
{
    Q_OBJECT
private slots:
    void phasesFollowTheScript_data();
    void phasesFollowTheScript();
};

// Each row is a script of step words fed in order to one fresh LineLending, and the phase and
// whether a holder is present are what it must end in; the quiet-time row shows that after
// promise, grant, end and a second promise (Waiting), an "end quiet" goes to Returning, not Own,
// and drops the holder.
void TestLineLending::phasesFollowTheScript_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("held");

    // "end quiet": the session ends while the quiet time after an earlier
    // one still runs.
    QTest::newRow("promised") << QStringList {"promise"} << Phase::Waiting << true;
    QTest::newRow("granted") << QStringList {"promise", "grant"} << Phase::Lent << true;
    QTest::newRow("a second promise changes nothing")
        << QStringList {"promise", "grant", "promise"} << Phase::Lent << true;
    QTest::newRow("ended: returning") << QStringList {"promise", "grant", "end"} << Phase::Returning << false;
    QTest::newRow("returned") << QStringList {"promise", "grant", "end", "returned"} << Phase::Own << false;
    QTest::newRow("promised while returning")
        << QStringList {"promise", "grant", "end", "promise"} << Phase::Waiting << true;
    // A promise ended before any grant goes straight back to Own with no holder, skipping
    // Returning, unlike the row above that ends after the grant.
    QTest::newRow("given up before the grant") << QStringList {"promise", "end"} << Phase::Own << false;
    QTest::newRow("given up in the quiet time")
        << QStringList {"promise", "grant", "end", "promise", "end quiet"} << Phase::Returning << false;
    QTest::newRow("the line lost") << QStringList {"promise", "grant", "lost"} << Phase::Own << false;
    // A grant with nothing promised is ignored: the line stays Own and unheld.
    QTest::newRow("a grant without a promise") << QStringList {"grant"} << Phase::Own << false;
}

// Each step word maps to one call: every promise names the same holder pair, and any word starting
// with "end" calls end() with true only when it also ends in "quiet", so "end" passes false and
// "end quiet" true; words matching no branch do nothing.
void TestLineLending::phasesFollowTheScript()
{
    QFETCH(QStringList, script);
    QFETCH(Phase, phase);
    QFETCH(bool, held);

    LineLending lending;
    for (const QString &step : script) {
        if (step == QLatin1String("promise"))
            lending.promise({QStringLiteral("study-pc"), QStringLiteral("rvc-config")});
        else if (step == QLatin1String("grant"))
            lending.grant();
        else if (step.startsWith(QLatin1String("end")))
            lending.end(step.endsWith(QLatin1String("quiet")));
        else if (step == QLatin1String("returned"))
            lending.returned();
        else if (step == QLatin1String("lost"))
            lending.lost();
    }
    QCOMPARE(lending.phase(), phase);
    // holder() is optional, so only its presence is checked, never which holder it names.
    QCOMPARE(lending.holder().has_value(), held);
}

QTEST_GUILESS_MAIN(TestLineLending)
#include "tst_linelending.moc"
