#pragma once

// The emergency-stop button's rule on the shared NoodstopStatus
// (EmergencyStopState): none, requested by the user, reported by the RVC.
// A press sends the stop whenever the RVC has not reported it yet, also
// again while an earlier request is pending: that request may never have
// reached the RVC, and a stop button that does nothing is worse than a
// stop sent twice. The release can only follow the RVC's own report.
class EmergencyStop
{
public:
    enum class Caption { Unchanged, Stop, Release };

    struct Press
    {
        bool sendStop = false; // CmdStop with payload 1
        bool sendRelease = false; // CmdNoodstopOpheffen
        Caption caption = Caption::Unchanged;
    };

    // Updates the status for one press and says what the button must do.
    static Press press(int &NoodstopStatus);

    // The two halves of the button for front ends that ask for each on its
    // own. A stop is always sent; the status becomes Requested unless the
    // RVC has reported the stop already.
    static void stop(int &NoodstopStatus);
    // Only a stop the RVC has reported may be released: returns whether
    // the release goes out, and then clears the status.
    static bool release(int &NoodstopStatus);
};
