// The published state from what the RVC said: aligned only where it last
// said it stands, emergency exactly while its last word or an unconfirmed
// stop says so, whoever made it speak.
#include <bridge/RvcReports.h>

#include <QTest>

namespace {
// "3 0 5": a status answer, motor 0 at 5; "10 1 6": a report; "7": a
// release answer; "press", "settle", "lost", "new", "turn 9": the link's
// own doings.
void play(RvcReports &reports, const QString &step)
{
    // Splits on single spaces, so "3 0 5" gives three words. An empty step gives one empty word
    // and falls through to heard with code 0 and no payload.
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &word = words.constFirst();
    if (word == QLatin1String("press"))
        reports.stopPressed();
    else if (word == QLatin1String("settle"))
        reports.stopSettled();
    else if (word == QLatin1String("lost"))
        reports.lost();
    else if (word == QLatin1String("new"))
        reports.newLink();
    else if (word == QLatin1String("turn"))
        reports.turnSent(words.value(1).toInt());
    else {
        // Each word after the first becomes a payload value, with a non-number read as 0. The
        // first word is the code.
        QList<int> payload;
        for (const QString &value : words.mid(1))
            payload << value.toInt();
        reports.heard(word.toInt(), payload);
    }
}
} // namespace

class TestRvcReports : public QObject
{
    Q_OBJECT
private slots:
    void stateFollowsTheRvc_data();
    void stateFollowsTheRvc();
};

void TestRvcReports::stateFollowsTheRvc_data()
{
    // Each row is a script of steps for play. standing is empty while nothing counts as aligned.
    // emergency is empty only while the RVC has said nothing.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<std::optional<int>>("standing");
    QTest::addColumn<std::optional<bool>>("emergency");

    const std::optional<int> none;
    QTest::newRow("nothing said yet") << QStringList {} << none << std::optional<bool>();
    QTest::newRow("a status at 5") << QStringList {"3 0 5"} << std::optional<int>(5) << std::optional<bool>(false);
    QTest::newRow("a report before any status counts for nothing aligned")
        << QStringList {"10 0 5"} << none << std::optional<bool>(false);
    QTest::newRow("turning") << QStringList {"3 0 5", "turn 9", "10 1 6"} << none << std::optional<bool>(false);
    QTest::newRow("a turn ended at a position")
        << QStringList {"3 0 5", "turn 9", "10 1 6", "10 0 9"} << std::optional<int>(9) << std::optional<bool>(false);
    QTest::newRow("a pressed stop shows at once")
        << QStringList {"3 0 5", "press"} << none << std::optional<bool>(true);
    QTest::newRow("a stop given up: the RVC's word again")
        << QStringList {"3 0 5", "press", "settle"} << std::optional<int>(5) << std::optional<bool>(false);
    // Both rows are pressed at a motor-state-3 report. In the first, the deck stood at 5 when
    // stopped, so the final status "3 0 5" restores standing 5. In the second, the deck was
    // heading for 9 and last reported 6, so even the final status at 6 leaves standing empty.
    QTest::newRow("a stop at a standing deck leaves it aligned after the release")
        << QStringList {"3 0 5", "press", "10 3 5", "settle", "7", "3 0 5"} << std::optional<int>(5)
        << std::optional<bool>(false);
    QTest::newRow("a stop that caught the deck turning leaves it off its ray")
        << QStringList {"3 0 5", "turn 9", "10 1 6", "press", "10 3 6", "settle", "7", "3 0 6"} << none
        << std::optional<bool>(false);
    QTest::newRow("the RVC's own button") << QStringList {"3 0 5", "10 3 5"} << none << std::optional<bool>(true);
    QTest::newRow("a release by anyone is believed")
        << QStringList {"3 0 5", "10 3 5", "7"} << none << std::optional<bool>(false);
    QTest::newRow("a held RVC before the bridge came") << QStringList {"3 3 5"} << none << std::optional<bool>(true);
    // After lost and new, the emergency from "3 3 5" still stands. In the next row, a report at 5
    // after the new link is not enough to be aligned again without a status.
    QTest::newRow("a lost link keeps the word on the stop")
        << QStringList {"3 3 5", "lost", "new"} << none << std::optional<bool>(true);
    QTest::newRow("a lost link: not aligned until a status")
        << QStringList {"3 0 5", "lost", "new", "10 0 5"} << none << std::optional<bool>(false);
}

void TestRvcReports::stateFollowsTheRvc()
{
    QFETCH(QStringList, script);
    QFETCH(std::optional<int>, standing);
    QFETCH(std::optional<bool>, emergency);

    // Uses a fresh RvcReports for every row, so no state carries between scripts.
    RvcReports reports;
    for (const QString &step : script)
        play(reports, step);
    const TurntableState state = reports.state();
    QCOMPARE(state.standing(), standing);
    QCOMPARE(state.emergency, emergency);
    // holdsEmergency must agree with the published flag, with an unknown emergency counting as not
    // held.
    QCOMPARE(reports.holdsEmergency(), emergency.value_or(false));
}

QTEST_GUILESS_MAIN(TestRvcReports)
#include "tst_rvcreports.moc"
