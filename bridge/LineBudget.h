#pragma once

#include <QtGlobal>

// How much the bridge may write to the RVC's line now without getting
// ahead of what 19200 baud carries (ten bits a byte): a small burst, then
// the line's own pace. A session that asks and waits for each answer never
// waits here; one that floods keeps at most Burst bytes queued before an
// emergency stop. Time comes in by refill(), as timers say it has passed,
// so a late timer only makes the pace slower, never faster.
class LineBudget
{
public:
    static constexpr double BytesPerMs = 1.92;
    // A datagram at most, and a short one behind it.
    static constexpr qsizetype Burst = 24;

    // Takes bytes from the budget if it holds them all.
    bool spend(qsizetype bytes);
    // How long until the budget holds bytes (0: now).
    int msUntil(qsizetype bytes) const;
    void refill(int ms);
    bool isFull() const { return bytes_ >= Burst; }
    // Back to a full burst: the line has been idle, or is a new one.
    void reset() { bytes_ = Burst; }

private:
    double bytes_ = Burst;
};
