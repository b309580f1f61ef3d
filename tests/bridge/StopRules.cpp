#include "StopRules.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int TurnCode = 5;
constexpr int ReleaseCode = 7;
constexpr int StopCode = 8;
constexpr int StatusCode = 3;
constexpr int ReportCode = 10;
constexpr int StopEmergency = 1;
constexpr int StopNormal = 2;
constexpr int MotorStopped = 0;
constexpr int MotorEmergency = 3;

bool isSessionTarget(int target)
{
    return target % 2 == 0;
}

QString yesNo(std::optional<bool> value)
{
    if (!value)
        return QStringLiteral("unknown");
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

StopRules::StopRules(qint64 heldBound, bool outcomesTold)
    : heldBound_(heldBound)
    , outcomesTold_(outcomesTold)
{ }

void StopRules::fail(const QString &rule, const QString &text)
{
    if (violation_)
        return;
    if (!checked_.isEmpty() && std::none_of(checked_.cbegin(), checked_.cend(), [&rule](const QString &prefix) {
            return rule.startsWith(prefix);
        }))
        return;
    violation_ = Violation {rule, text};
}

void StopRules::networkStopTaken()
{
    m_.held = true;
    m_.latestStopNetwork = true;
    m_.networkReleaseSinceStop = false;
    m_.sessionFloor = m_.sessionSent;
    m_.networkStopUnwritten = true;
    m_.networkStopUnanswered = true;
    // The session's stops still on their way are older: they are dropped.
    m_.sessionStopsUnwritten.clear();
}

void StopRules::stopWritten()
{
    m_.held = true;
    // Whoever pressed it, a stop on the line holds until the RVC says so or
    // it is given up, a line lost on the way included.
    m_.stopPending = true;
    // Which stop this is cannot be read off the line. The network's stop
    // overtakes, and until the RVC answers and confirms it, it may be
    // written again: a stop written then counts as the network's.
    if (m_.networkStopUnwritten || m_.networkStopUnanswered || m_.stopPending) {
        m_.networkStopUnwritten = false;
        return;
    }
    if (m_.sessionStopsUnwritten.isEmpty())
        return;
    m_.latestStopNetwork = false;
    m_.networkReleaseSinceStop = false;
    m_.sessionFloor = std::max(m_.sessionFloor, m_.sessionStopsUnwritten.takeFirst());
}

void StopRules::offered(NetworkCommand command, int target, int ticket)
{
    beforeOffer_ = m_;
    lineEventsAtOffer_ = lineEvents_;
    offeredTicket_ = ticket;
    switch (command) {
    case NetworkCommand::Turn:
        m_.networkTurnsSinceSession.insert(target);
        break;
    case NetworkCommand::Stop:
        m_.networkStopSinceSession = true;
        break;
    case NetworkCommand::Emergency:
        networkStopTaken();
        m_.stopPending = true;
        break;
    case NetworkCommand::Release:
        m_.networkReleaseSinceStop = true;
        m_.networkReleaseSinceSession = true;
        break;
    }
}

void StopRules::answered(bool taken)
{
    const int ticket = std::exchange(offeredTicket_, 0);
    if (taken) {
        taken_.insert(ticket);
        return;
    }
    if (endings_.contains(ticket))
        fail(QStringLiteral("R5"), QStringLiteral("command %1 was refused, and ended as well").arg(ticket));
    // Refused: as if never given, unless the line moved meanwhile.
    if (lineEvents_ == lineEventsAtOffer_)
        m_ = beforeOffer_;
}

void StopRules::commandEnded(int ticket, CommandOutcome ending, const QString &reason)
{
    if (!outcomesTold_)
        return;
    // A command may end while the link takes it.
    if (!taken_.contains(ticket) && ticket != offeredTicket_) {
        fail(QStringLiteral("R5"), QStringLiteral("command %1 ended, but the link never took it").arg(ticket));
        return;
    }
    if (++endings_[ticket] > 1)
        fail(QStringLiteral("R5"), QStringLiteral("command %1 ended %2 times").arg(ticket).arg(endings_[ticket]));
    if (ending != CommandOutcome::Done && reason.isEmpty())
        fail(QStringLiteral("R5"), QStringLiteral("command %1 was refused or cancelled without a reason").arg(ticket));
}

void StopRules::sessionBegan()
{
    m_.sessionBegan = true;
    m_.networkTurnsSinceSession.clear();
    m_.networkStopSinceSession = false;
    m_.networkReleaseSinceSession = false;
    m_.sessionReleaseSinceSession = false;
    // A release of the network's must come after the session began.
    m_.networkReleaseSinceStop = false;
    session_.reset();
}

void StopRules::sessionEnded()
{
    // Half a datagram of an ended session joins nothing of the next, and
    // what of it has not gone on the line stays off it.
    session_.reset();
    m_.sessionStopsUnwritten.clear();
}

void StopRules::sessionSent(QByteArrayView bytes)
{
    session_.feed(bytes, [this](const LineDatagram &datagram) {
        const quint64 number = ++m_.sessionSent;
        if (datagram.code == StopCode && datagram.at(0) == StopEmergency) {
            m_.sessionStopsUnwritten.append(number);
        } else if (datagram.code == ReleaseCode) {
            m_.sessionRelease = number;
            m_.sessionReleaseSinceSession = true;
        } else if (datagram.code == TurnCode) {
            m_.sessionTurns.insert(datagram.at(1), number);
        }
    });
}

void StopRules::written(const LineDatagram &datagram)
{
    ++lineEvents_;
    if (datagram.code == TurnCode) {
        const int target = datagram.at(1);
        const bool sessionsOwn = isSessionTarget(target) && m_.sessionTurns.value(target) > m_.sessionFloor;
        if (m_.held && !sessionsOwn)
            fail(QStringLiteral("R1-turn"),
                 QStringLiteral("%1 went on the line after an emergency stop, before any release given after it")
                     .arg(datagram.text()));
        if (m_.sessionBegan && !isSessionTarget(target) && !m_.networkTurnsSinceSession.contains(target))
            fail(QStringLiteral("R2-turn"),
                 QStringLiteral("%1, a turn the network gave before the session began, went on the line after it "
                                "began")
                     .arg(datagram.text()));
    } else if (datagram.code == ReleaseCode) {
        if (!m_.networkReleaseSinceStop && m_.sessionRelease <= m_.sessionFloor)
            fail(QStringLiteral("R1-release"),
                 QStringLiteral("a release went on the line that no release given after the latest emergency stop "
                                "(and, from the network, after the latest session began) accounts for"));
        else
            m_.held = false;
        if (m_.sessionBegan && !m_.networkReleaseSinceSession && !m_.sessionReleaseSinceSession)
            fail(QStringLiteral("R2-release"),
                 QStringLiteral("a release the network gave before the session began went on the line after it "
                                "began"));
    } else if (datagram.code == StopCode && datagram.at(0) == StopEmergency) {
        stopWritten();
    } else if (datagram.code == StopCode && datagram.at(0) == StopNormal) {
        if (m_.sessionBegan && !m_.networkStopSinceSession)
            fail(QStringLiteral("R2-stop"),
                 QStringLiteral("a normal stop the network gave before the session began went on the line after it "
                                "began"));
    }
}

void StopRules::delivered(const LineDatagram &datagram)
{
    ++lineEvents_;
    if ((datagram.code == StatusCode || datagram.code == ReportCode) && datagram.payload.size() >= 2) {
        const int motor = datagram.at(0);
        m_.status = Status {motor, datagram.at(1)};
        m_.word = motor == MotorEmergency;
        m_.wordCode = datagram.code;
        if (motor == MotorEmergency)
            m_.stopPending = false;
    } else if (datagram.code == ReleaseCode) {
        m_.word = false;
        m_.wordCode = datagram.code;
    } else if (datagram.code == StopCode) {
        m_.networkStopUnanswered = false;
    }
}

void StopRules::problem(bool givesUpStop)
{
    if (!givesUpStop)
        return;
    m_.stopPending = false;
    m_.held = false;
}

void StopRules::look(const PublishedState &state, qint64 heldForLine)
{
    if (state.aligned) {
        const bool told = m_.status && m_.status->motor == MotorStopped && state.position == m_.status->position;
        if (!told)
            fail(QStringLiteral("R3-aligned"),
                 QStringLiteral("published aligned at %1, but the last status or report said %2")
                     .arg(state.position ? QString::number(*state.position) : QStringLiteral("no position"),
                          m_.status ? QStringLiteral("motor %1 at %2").arg(m_.status->motor).arg(m_.status->position)
                                    : QStringLiteral("nothing")));
    }
    const bool word = m_.word.value_or(false);
    const bool expected = word || m_.stopPending;
    const QString why = QStringLiteral("the last word read (%1) says %2, a stop taken and not confirmed: %3")
                            .arg(m_.wordCode ? QString::number(m_.wordCode) : QStringLiteral("none"), yesNo(m_.word),
                                 m_.stopPending ? QStringLiteral("yes") : QStringLiteral("no"));
    if (!state.emergency) {
        if (m_.word)
            fail(QStringLiteral("R3-unknown"), QStringLiteral("published emergency unknown, but %1").arg(why));
    } else if (*state.emergency != expected) {
        const bool stopNotShown = !*state.emergency && m_.stopPending && !word;
        const bool afterRelease = *state.emergency && m_.wordCode == ReleaseCode;
        fail(stopNotShown       ? QStringLiteral("R3-stop")
                 : afterRelease ? QStringLiteral("R3-release")
                                : QStringLiteral("R3-word"),
             QStringLiteral("published emergency %1, but %2").arg(yesNo(state.emergency), why));
    }
    if (heldForLine > heldBound_)
        fail(QStringLiteral("R4"),
             QStringLiteral("%1 bytes held for the line, more than the bound of %2").arg(heldForLine).arg(heldBound_));
}

void StopRules::finish()
{
    if (!outcomesTold_)
        return;
    QList<int> taken = taken_.values();
    std::sort(taken.begin(), taken.end());
    for (int ticket : std::as_const(taken)) {
        if (!endings_.contains(ticket))
            fail(QStringLiteral("R5"), QStringLiteral("command %1 was taken and never ended").arg(ticket));
    }
}
