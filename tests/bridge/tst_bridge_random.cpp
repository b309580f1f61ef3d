// Random runs of one turntable's serial side: the network's commands, a
// configuration session's bytes, a failing RVC and passing time in random
// order, with the safety rules (StopRules) checked after every step and
// between every two events. Time is virtual, so a run of many seconds
// takes a moment, and a seed gives the same runs every time.
//
// By default 2000 runs of up to 40 steps, in under a second on two cores;
// the program says how long they took. A failure prints the seed, the
// shortest sequence of steps that still breaks a rule, the rule and the
// line's last datagrams. RC_PARAMS sets RapidCheck's parameters:
//   a long run (about an hour):  RC_PARAMS="max_success=10000000" tst_bridge_random
//   the same runs again:         RC_PARAMS="seed=1234" tst_bridge_random
//   longer runs:                 RC_PARAMS="max_size=200" (up to 80 steps)
//   one failure again, shrunk:   the RC_PARAMS="reproduce=..." printed after it
// RVC_RANDOM_RULES="R1,R2" counts only the rules named so (any prefix of
// R1-turn, R1-release, R2-turn, R2-stop, R2-release, R3-aligned, R3-word,
// R3-release, R3-stop, R3-unknown, R4, R5: StopRules.h), to look for one
// fault while another is still there.
#include "StepRig.h"

#include <tests/support/VirtualTimeDispatcher.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>

#include <rapidcheck.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The clock the runs stand on: timers in order and at their moment,
// queued calls, and no time passing by itself.
QStringList clockFaults(VirtualTimeDispatcher &clock)
{
    QStringList seen;
    const auto note = [&clock, &seen](const char *what) {
        seen << QStringLiteral("%1@%2").arg(QLatin1String(what)).arg(clock.now());
    };
    {
        QObject owner;
        QTimer repeating;
        repeating.setInterval(30);
        QObject::connect(&repeating, &QTimer::timeout, &owner, [&note] { note("every30"); });
        repeating.start();
        QTimer::singleShot(100, &owner, [&note] { note("once100"); });
        QMetaObject::invokeMethod(
            &owner, [&note] { note("queued"); }, Qt::QueuedConnection);
        QTimer::singleShot(0, &owner, [&note] { note("once0"); });
        QCoreApplication::processEvents();
        if (clock.now() != 0)
            seen << QStringLiteral("processEvents moved the clock");
        clock.advance(95);
        if (repeating.remainingTime() != 25)
            seen << QStringLiteral("remaining %1 instead of 25").arg(repeating.remainingTime());
        clock.advance(5);
        clock.advance(20);
    }
    const QStringList expected {QStringLiteral("queued@0"),   QStringLiteral("once0@0"),
                                QStringLiteral("every30@30"), QStringLiteral("every30@60"),
                                QStringLiteral("every30@90"), QStringLiteral("once100@100"),
                                QStringLiteral("every30@120")};
    if (seen == expected && clock.timerCount() == 0)
        return {};
    return {QStringLiteral("the virtual clock ran: %1").arg(seen.join(QLatin1Char(' '))),
            QStringLiteral("instead of: %1").arg(expected.join(QLatin1Char(' '))),
            QStringLiteral("timers left: %1").arg(clock.timerCount())};
}

// Thousands of runs would say the same warning thousands of times: each
// is told once.
QtMessageHandler systemHandler = nullptr;

void tellOnce(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static QSet<QString> told;
    if (type == QtFatalMsg || !told.contains(message)) {
        told.insert(message);
        systemHandler(type, context, message);
    }
}

// 2000 runs unless the user says otherwise.
void defaultRuns()
{
    const char *given = std::getenv("RC_PARAMS");
    std::string params = given ? given : "";
    if (params.find("max_success") == std::string::npos)
        params += " max_success=2000";
    setenv("RC_PARAMS", params.c_str(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    auto *clock = new VirtualTimeDispatcher;
    QCoreApplication::setEventDispatcher(clock);
    QCoreApplication app(argc, argv);
    // Thousands of runs: the program's own log would bury the result.
    QLoggingCategory::setFilterRules(QStringLiteral("rvc.*=false"));
    systemHandler = qInstallMessageHandler(tellOnce);

    const QStringList faults = clockFaults(*clock);
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(faults.join(QLatin1Char('\n'))));
        return 1;
    }

    QStringList checked;
    if (const QByteArray rules = qgetenv("RVC_RANDOM_RULES"); !rules.isEmpty())
        checked = QString::fromLatin1(rules).split(QLatin1Char(','), Qt::SkipEmptyParts);

    defaultRuns();
    std::fprintf(stderr, "seed %llu\n", static_cast<unsigned long long>(rc::detail::configuration().testParams.seed));
    QElapsedTimer wall;
    wall.start();
    int runs = 0;
    const bool held = rc::check("the stop rules hold on the turntable's line", [&](const Script &script) {
        ++runs;
        StepRig rig(*clock, script.position, checked);
        const std::optional<QString> broken = rig.run(script);
        if (broken)
            RC_FAIL(broken->toStdString());
    });
    std::fprintf(stderr, "%d runs (shrinking included) in %.1f s\n", runs, wall.elapsed() / 1000.0);
    return held ? 0 : 1;
}
