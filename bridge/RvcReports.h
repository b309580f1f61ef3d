#pragma once

#include "TurntableState.h"

#include <session/SessionMessages.h>

#include <QList>

#include <optional>

// The state the network is told, from what the RVC itself said on the line,
// whoever made it say it: the bridge's own commands or a configuration
// session's. The RVC's last word on the motor (a status answer or a report)
// is the truth; a release answer is its word that no emergency stop holds.
// Beside that it keeps only what the RVC cannot say: an emergency stop
// pressed but not yet confirmed, and whether the last stop caught the deck
// away from a ray.
class RvcReports
{
public:
    // A datagram from the RVC, with its payload.
    void heard(int code, const QList<int> &payload);

    // A new link to the RVC: nothing of the deck counts until it has
    // answered a status request. What it said of the emergency stop stands.
    void newLink();
    // The link is gone: the deck counts as not aligned.
    void lost();

    // An emergency stop is pressed and not yet confirmed; it shows as held.
    void stopPressed();
    // The stop is confirmed, or given up: the RVC's word alone counts again.
    void stopSettled();

    // A turn to target was written; it is followed until the deck stands.
    void turnSent(int target);
    // The turn waiting to leave, if any.
    void setWaitingTurn(std::optional<int> target) { waitingTurn_ = target; }
    void setFirmware(const QString &firmware) { firmware_ = firmware; }
    void setSession(const std::optional<SessionMessages::Holder> &holder) { session_ = holder; }

    // The RVC last said an emergency stop holds, or one is pressed and not
    // confirmed: nothing may move the deck.
    bool holdsEmergency() const { return stopPending_ || rvcSaysEmergency_.value_or(false); }
    // The RVC's last word on the motor, since this link answered a status.
    bool rvcSaysEmergency() const { return rvcSaysEmergency_.value_or(false); }
    bool isStopPending() const { return stopPending_; }
    // Where the deck stands while aligned, otherwise nothing.
    std::optional<int> standing() const;
    bool isMoving() const;

    TurntableState state() const;

private:
    // An emergency stop begins: it leaves the deck off its ray unless it
    // stood aligned and no turn was under way.
    void noteStopCaught();
    bool aligned() const;

    bool statusKnown_ = false;
    int motor_ = -1;
    std::optional<int> position_;
    // Unknown until the RVC first says; kept across a lost link.
    std::optional<bool> rvcSaysEmergency_;
    bool stopPending_ = false;
    // An emergency stop caught the deck turning, or at a place nobody knew;
    // it is off its ray until a turn ends at a position.
    bool offRay_ = false;
    // Where the present emergency stop caught the deck has been noted.
    bool stopNoted_ = false;
    std::optional<int> followed_;
    std::optional<int> waitingTurn_;
    QString firmware_;
    std::optional<SessionMessages::Holder> session_;
};
