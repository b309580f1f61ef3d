#pragma once

#include "LineDatagram.h"
#include "LinkTerms.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What must hold of a turntable's line and of what the network is told,
// judged from the outside: from what the test asked (the network's
// commands and whether they were taken, the session's bytes) and from what
// the line carried. Nothing here shares a decision with the bridge.
//
// A datagram is on the line once the link has handed it to the port:
// what the port holds then is on its way and no one can call it back.
//
// R1 After an emergency stop no turn (5) goes on the line until a release
//    given after that stop has gone on it, and every release on the line
//    is accounted for by one given after the latest stop: the network's,
//    taken after it and after the latest session began, or one the session
//    sent after it. The network's stop counts from the moment the link
//    takes it. A session's stop (8 [1]) counts where it stands in the
//    session's own datagrams, which go on the line in their order: from the
//    moment it goes on the line, and the session's releases and turns after
//    it count as given after it (the RVC ignores a turn while it holds).
//    The line does not tell whose a stop is: one written while the
//    network's is not yet answered and confirmed counts as the network's,
//    which may be written again; a session's stop not on the line when the
//    session ends or the network's stop comes never goes. A stop the link
//    gave up (the RVC did not confirm it, and the network was told) holds
//    nothing, whoever pressed it.
// R2 Nothing the network gave before a session began goes on the line
//    after it began. The network turns to odd positions and the session to
//    even ones, and sessions send no normal stop (8 [2]), so turns, normal
//    stops and releases can be told apart.
// R3 Aligned at p only if the last status (3) or report (10) the link read
//    said motor 0 at p. Emergency exactly when the last word the link read
//    says so (3 or 10 with motor 3: yes; motor 0, 1 or 2, or answer 7: no),
//    or a stop (the network's once taken, a session's once on the line)
//    was neither confirmed (3 or 10 with motor 3 read after it) nor given
//    up. Unknown only before any word.
// R4 The link and the port together hold no more for the line than the
//    link's bound.
// R5 Where the link tells outcomes: every command it took ends exactly
//    once, and one refused or cancelled says why.
//
// Violations are named R1-turn, R1-release, R2-turn, R2-stop, R2-release,
// R3-aligned, R3-word (emergency published against the last status or
// report), R3-release (emergency still published after the RVC answered a
// release), R3-stop (a stop taken and not shown), R3-unknown (emergency
// unknown after a word), R4, R5.
class StopRules
{
public:
    struct Violation
    {
        QString rule;
        QString text;
    };

    StopRules(qint64 heldBound, bool outcomesTold);

    // Only violations whose names begin with one of these count; empty:
    // all.
    void checkOnly(const QStringList &prefixes) { checked_ = prefixes; }

    // A command goes to the link now; answered() says whether it took it.
    // Whatever reaches the line meanwhile may come of it.
    void offered(NetworkCommand command, int target, int ticket);
    void answered(bool taken);
    void commandEnded(int ticket, CommandOutcome ending, const QString &reason);

    void sessionBegan();
    void sessionEnded();
    // Bytes the session gave the link, in the order it gave them.
    void sessionSent(QByteArrayView bytes);

    void written(const LineDatagram &datagram);
    void delivered(const LineDatagram &datagram);
    void problem(bool givesUpStop);

    // What the link publishes and holds now.
    void look(const PublishedState &state, qint64 heldForLine);
    // The run is over and the link had time to end what it took.
    void finish();

    const std::optional<Violation> &violation() const { return violation_; }

private:
    struct Status
    {
        int motor = 0;
        int position = 0;
    };
    // Everything the rules remember, so a refused command can be taken
    // back as if never given.
    struct Memory
    {
        bool held = false;
        bool latestStopNetwork = false;
        bool networkReleaseSinceStop = false;
        // The session's datagrams are numbered as it sends them; those
        // numbered above the floor come after the latest stop.
        quint64 sessionSent = 0;
        quint64 sessionFloor = 0;
        quint64 sessionRelease = 0;
        QHash<int, quint64> sessionTurns;
        // Stops taken or sent that have not gone on the line yet, and the
        // network's stop whose answer has not come.
        bool networkStopUnwritten = false;
        bool networkStopUnanswered = false;
        QList<quint64> sessionStopsUnwritten;

        bool sessionBegan = false;
        QSet<int> networkTurnsSinceSession;
        bool networkStopSinceSession = false;
        bool networkReleaseSinceSession = false;
        bool sessionReleaseSinceSession = false;

        bool stopPending = false;
        std::optional<bool> word;
        // The datagram the last word came with: 3, 10 or 7.
        int wordCode = 0;
        std::optional<Status> status;
    };

    void networkStopTaken();
    void stopWritten();
    void fail(const QString &rule, const QString &text);

    qint64 heldBound_;
    bool outcomesTold_;
    QStringList checked_;
    Memory m_;
    Memory beforeOffer_;
    quint64 lineEvents_ = 0;
    quint64 lineEventsAtOffer_ = 0;
    int offeredTicket_ = 0;
    LineParser session_;
    QSet<int> taken_;
    QMap<int, int> endings_;
    std::optional<Violation> violation_;
};
