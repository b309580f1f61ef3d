// The outbox between the network and the RVC: what leaves, in which order,
// and what an emergency stop leaves of the rest. Each row is a script of
// what happens and the datagrams that reach the line, one per answer.
#include <bridge/CommandOutbox.h>

#include <QTest>

namespace {

using Kind = BridgeCommand::Kind;

// Turn and HalfTurn both print as "turn N", so a script cannot tell them apart. Emergency has a
// name here even though command() never builds one, because both test loops handle the emergency
// step apart from the outbox.
QString describe(const BridgeCommand &command)
{
    switch (command.kind) {
    case Kind::Turn:
    case Kind::HalfTurn:
        return QStringLiteral("turn %1").arg(command.position);
    case Kind::Stop:
        return QStringLiteral("stop");
    case Kind::Emergency:
        return QStringLiteral("emergency");
    case Kind::Release:
        return QStringLiteral("release");
    case Kind::Relay:
        return QStringLiteral("relay %1").arg(command.relay);
    case Kind::Polarity:
        return command.reversed ? QStringLiteral("reversed") : QStringLiteral("normal");
    }
    // Reached only for a kind value outside the cases above.
    return {};
}

// Turns one script step into a command by its first word; a missing or non-numeric number becomes
// 0 through toInt. "answer" and "emergency" are handled by the callers and never reach here.
BridgeCommand command(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &word = words.constFirst();
    if (word == QLatin1String("turn"))
        return BridgeCommand::turnTo(words.value(1).toInt());
    if (word == QLatin1String("relay")) {
        BridgeCommand relay = BridgeCommand::of(Kind::Relay);
        relay.relay = words.value(1).toInt();
        return relay;
    }
    if (word == QLatin1String("reversed") || word == QLatin1String("normal")) {
        BridgeCommand polarity = BridgeCommand::of(Kind::Polarity);
        polarity.reversed = word == QLatin1String("reversed");
        return polarity;
    }
    if (word == QLatin1String("stop"))
        return BridgeCommand::of(Kind::Stop);
    // Every word not matched above, "release" included, gives a Release command.
    return BridgeCommand::of(Kind::Release);
}

} // namespace

// Each test uses its own CommandOutbox, so no state is shared between rows.
class TestCommandOutbox : public QObject
{
    Q_OBJECT
private slots:
    void lineFollowsTheScript_data();
    void lineFollowsTheScript();
    void everyCommandDroppedIsTold_data();
    void everyCommandDroppedIsTold();
    void releaseLetsATurnQueue();
};

void TestCommandOutbox::lineFollowsTheScript_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("line");

    // "answer": the RVC answers what is unanswered; "emergency": the stop
    // pressed; anything else is put. After every step whatever may leave
    // leaves.
    QTest::newRow("a new turn replaces the waiting one")
        << QStringList {"turn 5", "turn 6", "turn 7", "answer"} << QStringList {"turn 5", "turn 7"};
    // relay 3 leaves at once; reversed and relay 4 wait; relay 5 takes relay 4's place behind
    // reversed. The two answers then let out reversed and relay 5, in that order.
    QTest::newRow("each kind keeps its newest, in order")
        << QStringList {"relay 3", "reversed", "relay 4", "relay 5", "answer", "answer"}
        << QStringList {"relay 3", "reversed", "relay 5"};
    QTest::newRow("a normal stop drops the waiting turn")
        << QStringList {"turn 5", "turn 6", "stop", "answer"} << QStringList {"turn 5", "stop"};
    // Only relay 3 has left when the stop comes: the waiting release is dropped and the stop takes
    // relay 3's awaited answer. So the first answer finds nothing waiting, and neither answer adds
    // to the line.
    QTest::newRow("a stop drops a waiting release")
        << QStringList {"relay 3", "release", "emergency", "answer", "answer"} << QStringList {"relay 3", "emergency"};
    QTest::newRow("a stop drops everything waiting")
        << QStringList {"relay 3", "turn 9", "reversed", "stop", "emergency", "answer"}
        << QStringList {"relay 3", "emergency"};
    // The release has already left and cannot be recalled; the emergency still reaches the line
    // after it.
    QTest::newRow("a stop overtakes an unanswered release")
        << QStringList {"release", "emergency", "answer"} << QStringList {"release", "emergency"};
    // The turn is queued, not dropped, and leaves only once the release is answered.
    QTest::newRow("a turn waits for the release's answer")
        << QStringList {"release", "turn 9", "answer"} << QStringList {"release", "turn 9"};
    // emergency, then release leaves at once because the stop left no answer awaited; after that
    // answer, turn 4 leaves in turn.
    QTest::newRow("what comes after a stop goes") << QStringList {"emergency", "release", "answer", "turn 4", "answer"}
                                                  << QStringList {"emergency", "release", "turn 4"};
}

void TestCommandOutbox::lineFollowsTheScript()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, line);

    CommandOutbox outbox;
    QStringList sent;
    for (const QString &step : script) {
        if (step == QLatin1String("answer")) {
            // Marks the command on the line as answered, which lets the next waiting command go.
            outbox.answered();
        } else if (step == QLatin1String("emergency")) {
            // The stop goes around the outbox and takes the answer awaited.
            outbox.dropAll(QStringLiteral("cancelled by the emergency stop"));
            // Without this call the outbox would go on waiting for an answer to the command the
            // stop replaced, and nothing more would leave.
            outbox.answered();
            sent << step;
        } else {
            // Ticket 0 in every put: this test checks only what reaches the line, not which ticket
            // ends how.
            outbox.put({0, command(step)});
        }
        // At most one command leaves per step. take() gives nothing while an answer is awaited,
        // which is why turn 6 never leaves in the first row.
        if (const std::optional<CommandOutbox::Entry> next = outbox.take())
            sent << describe(next->command);
    }
    QCOMPARE(sent, line);
}

// With no answers in these scripts the first command stays on the line, so everything after it
// waits and can be dropped. In the last row, turn 5 (ticket 1) leaves, relay 3 (2) and the release
// (3) wait, and the stop cancels tickets 2 and 3.
void TestCommandOutbox::everyCommandDroppedIsTold_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<quint64>>("cancelled");

    // Each put gets the next ticket, from 1; the first leaves at once.
    QTest::newRow("a newer turn replaces the waiting one")
        << QStringList {"turn 5", "turn 6", "turn 7"} << QList<quint64> {2};
    QTest::newRow("a normal stop cancels the waiting turn")
        << QStringList {"turn 5", "turn 6", "stop"} << QList<quint64> {2};
    QTest::newRow("the emergency stop cancels everything waiting")
        << QStringList {"turn 5", "relay 3", "release", "emergency"} << QList<quint64> {2, 3};
}

void TestCommandOutbox::everyCommandDroppedIsTold()
{
    QFETCH(QStringList, script);
    QFETCH(QList<quint64>, cancelled);

    CommandOutbox outbox;
    QList<quint64> told;
    quint64 ticket = 0;
    // Only puts draw a ticket: the emergency step uses none, so the numbers match the count of
    // puts.
    for (const QString &step : script) {
        const QList<CommandEnding> endings = step == QLatin1String("emergency")
            ? outbox.dropAll(QStringLiteral("cancelled by the emergency stop"))
            : outbox.put({++ticket, command(step)});
        // Every ending reported here must be a cancellation carrying a reason.
        for (const CommandEnding &ending : endings) {
            QCOMPARE(ending.outcome, CommandEnding::Outcome::Cancelled);
            QVERIFY(!ending.reason.isEmpty());
            told << ending.ticket;
        }
        // The first put leaves here and is on the line from then on, so it is never among the
        // cancelled.
        outbox.take();
    }
    QCOMPARE(told, cancelled);
}

void TestCommandOutbox::releaseLetsATurnQueue()
{
    CommandOutbox outbox;
    outbox.put({1, BridgeCommand::of(Kind::Release)});
    outbox.put({2, BridgeCommand::turnTo(9)});
    // Both the release and the queued turn count before anything has left.
    QVERIFY(outbox.isReleasePending());
    QCOMPARE(outbox.waitingTurn(), 9);
    QVERIFY(outbox.take());
    // The release stays pending after take() has sent it, until it is answered.
    QVERIFY(outbox.isReleasePending());
    // The stop takes the turn with it: no target stays named.
    outbox.dropAll(QStringLiteral("cancelled by the emergency stop"));
    outbox.answered();
    // Once the stop has dropped the queued turn and taken the release's answer, no release is
    // pending and no turn is waiting.
    QVERIFY(!outbox.isReleasePending());
    QCOMPARE(outbox.waitingTurn(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCommandOutbox)
#include "tst_commandoutbox.moc"
