#pragma once

#include <session/SessionMessages.h>

#include <optional>

// Whose the RVC's line is. Own: the bridge's. Waiting: promised to a
// configuration session, which gets it once nothing of the bridge's is
// unanswered and the quiet time after an earlier session is over. Lent:
// the session's. Returning: the session has ended; the bridge only watches
// for the greeting delay, so the RVC's answers to the session's last
// commands end nothing, then greets the RVC again.
class LineLending
{
public:
    enum class Phase { Own, Waiting, Lent, Returning };

    // Own or Returning becomes Waiting; false for any other phase.
    bool promise(const SessionMessages::Holder &holder);
    // Waiting becomes Lent.
    void grant();
    // The session has ended. Lent becomes Returning; Waiting goes back to
    // Returning while the quiet time still runs, Own otherwise.
    void end(bool quietTimeRuns);
    // The quiet time is over: Returning becomes Own.
    void returned();
    // The line is gone: whatever it was, it is nobody's now.
    void lost();

    Phase phase() const { return phase_; }
    bool isPromised() const { return phase_ == Phase::Waiting || phase_ == Phase::Lent; }
    // The bridge keeps its own commands off the line.
    bool isLineLent() const { return phase_ != Phase::Own; }
    const std::optional<SessionMessages::Holder> &holder() const { return holder_; }

private:
    Phase phase_ = Phase::Own;
    std::optional<SessionMessages::Holder> holder_;
};
