#pragma once

// The life of one emergency stop, from the press to the RVC's word that it
// holds: pressed while no line is open, it is held until one is; written,
// it waits for the confirmation (a status or report of motor 3) and is
// written once more if that does not come in time; a second silence gives
// it up, and the network is told. A press while one is on its way adds
// nothing to the line, unless something went to the line after it (a
// release, above all): then it is a stop of its own.
class EmergencyLatch
{
public:
    enum class Phase { Idle, Held, Written };
    enum class Overdue { WriteAgain, GiveUp };

    // Returns whether the stop is new; it is Held until written().
    bool press();
    // A datagram other than the stop went to the line.
    void lineCarriedOther();
    // The stop went to the line (again).
    void written();
    // The line was lost before the RVC confirmed: it goes again on the next.
    void lineLost();
    // The RVC says it holds.
    void confirmed() { phase_ = Phase::Idle; }
    // The RVC did not confirm in time.
    Overdue overdue();

    Phase phase() const { return phase_; }
    // Pressed and not yet confirmed nor given up.
    bool isPending() const { return phase_ != Phase::Idle; }
    bool mustWrite() const { return phase_ == Phase::Held; }

private:
    Phase phase_ = Phase::Idle;
    int writes_ = 0;
    // Something followed the stop on the line since it was last written.
    bool overtaken_ = false;
};
