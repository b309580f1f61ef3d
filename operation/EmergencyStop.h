#pragma once

// The emergency-stop button's two independent tests on the shared
// NoodstopStatus: 0 none, 1 sent by the user, 3 reported by the RVC.
// A press while 1 is pending does nothing, so the release can only follow
// the RVC's own report.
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
};
