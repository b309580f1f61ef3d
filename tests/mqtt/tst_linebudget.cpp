// The pace of a session's datagrams: a burst at once, then no faster than
// 19200 baud carries them, however the time comes in.
#include <bridge/LineBudget.h>

#include <QTest>

class TestLineBudget : public QObject
{
    Q_OBJECT
private slots:
    void askingAndWaitingNeverWaits();
    void aFloodGoesAtTheLinesPace();
};

void TestLineBudget::askingAndWaitingNeverWaits()
{
    LineBudget budget;
    // A status request, its answer 2 ms later on a slow line, the next.
    for (int i = 0; i < 100; ++i) {
        QVERIFY(budget.spend(4));
        budget.refill(2);
    }
}

void TestLineBudget::aFloodGoesAtTheLinesPace()
{
    LineBudget budget;
    qsizetype written = 0;
    int ms = 0;
    // A second of 12-byte datagrams, written whenever the budget allows.
    while (ms < 1000) {
        while (budget.spend(12))
            written += 12;
        const int wait = std::max(1, budget.msUntil(12));
        budget.refill(wait);
        ms += wait;
    }
    // What the line carries in that second, and the burst it began with.
    QVERIFY2(written <= 1920 + LineBudget::Burst, qPrintable(QString::number(written)));
    QVERIFY2(written >= 1920 - 12, qPrintable(QString::number(written)));
}

QTEST_GUILESS_MAIN(TestLineBudget)
#include "tst_linebudget.moc"
