#include <sim/Outbox.h>

#include <QTest>

class TestOutbox : public QObject
{
    Q_OBJECT
private slots:
    void laterDueDoesNotLetYoungerOvertake();
    void emptyBoxHasNothingDue();
};

void TestOutbox::laterDueDoesNotLetYoungerOvertake()
{
    // An answer due after the reply delay, then a report due at once.
    Outbox box;
    box.push("answer", 10);
    box.push("report", 4);
    QCOMPARE(box.nextDue(), std::optional<qint64>(10));
    QVERIFY(box.takeDue(9).isEmpty());
    QCOMPARE(box.takeDue(10), (QList<QByteArray> {"answer", "report"}));
    QVERIFY(box.isEmpty());

    box.push("first", 5);
    box.push("second", 8);
    QCOMPARE(box.takeDue(6), QList<QByteArray> {"first"});
    QCOMPARE(box.nextDue(), std::optional<qint64>(8));
}

void TestOutbox::emptyBoxHasNothingDue()
{
    Outbox box;
    QVERIFY(!box.nextDue());
    QVERIFY(box.takeDue(1000).isEmpty());
}

QTEST_APPLESS_MAIN(TestOutbox)
#include "tst_outbox.moc"
