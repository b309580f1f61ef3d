#include "RvcReports.h"

#include <client/TurnRules.h>
#include <link/Protocol.h>

void RvcReports::heard(int code, const QList<int> &payload)
{
    if (code == Protocol::CmdNoodstopOpheffen) {
        // The RVC answers a release once it has lifted the stop, whoever
        // sent it; where the deck stands its next status or report says.
        rvcSaysEmergency_ = false;
        if (!stopPending_)
            stopNoted_ = false;
        return;
    }
    if (code != Protocol::CmdStatusVragen && code != Protocol::CmdPositieMelding)
        return;
    if (payload.size() < 2)
        return;
    motor_ = payload.at(0);
    if (Protocol::isPosition(payload.at(1)))
        position_ = payload.at(1);
    if (code == Protocol::CmdStatusVragen)
        statusKnown_ = true;
    const bool emergency = motor_ == Protocol::MotorEmergency;
    if (emergency) {
        // A status answer of 3 tells of a stop as surely as a report does:
        // the RVC may have been held before the bridge came.
        noteStopCaught();
        followed_.reset();
    }
    rvcSaysEmergency_ = emergency;
    if (!emergency && !stopPending_)
        stopNoted_ = false;
    if (followed_ && position_) {
        if (TurnRules::progress(motor_, *position_, *followed_) != TurnRules::Progress::Moving)
            followed_.reset();
    }
    // The RVC reports a stand only where a turn ended: at a position.
    if (code == Protocol::CmdPositieMelding && motor_ == Protocol::MotorStopped)
        offRay_ = false;
}

void RvcReports::newLink()
{
    statusKnown_ = false;
    followed_.reset();
}

void RvcReports::lost()
{
    statusKnown_ = false;
    followed_.reset();
    waitingTurn_.reset();
}

void RvcReports::stopPressed()
{
    noteStopCaught();
    stopPending_ = true;
    followed_.reset();
}

void RvcReports::stopSettled()
{
    stopPending_ = false;
    if (!rvcSaysEmergency())
        stopNoted_ = false;
}

void RvcReports::turnSent(int target)
{
    followed_ = target;
}

void RvcReports::noteStopCaught()
{
    // Once a stop: the state since shows the stop, not where it caught the
    // deck.
    if (stopNoted_)
        return;
    stopNoted_ = true;
    if (!aligned() || isMoving() || followed_)
        offRay_ = true;
}

bool RvcReports::isMoving() const
{
    return statusKnown_ && (motor_ == Protocol::MotorRight || motor_ == Protocol::MotorLeft);
}

bool RvcReports::aligned() const
{
    return statusKnown_ && motor_ == Protocol::MotorStopped && position_.has_value() && !offRay_ && !holdsEmergency();
}

std::optional<int> RvcReports::standing() const
{
    return aligned() ? position_ : std::nullopt;
}

TurntableState RvcReports::state() const
{
    TurntableState state;
    state.position = position_;
    state.aligned = aligned();
    state.moving = isMoving();
    if (state.moving)
        state.direction = motor_ == Protocol::MotorLeft ? Protocol::DirectionLeft : Protocol::DirectionRight;
    state.target = waitingTurn_ ? waitingTurn_ : followed_;
    if (stopPending_)
        state.emergency = true;
    else
        state.emergency = rvcSaysEmergency_;
    state.firmware = firmware_;
    state.session = session_;
    return state;
}
