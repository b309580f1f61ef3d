#include "EmergencyStop.h"

EmergencyStop::Press EmergencyStop::press(int &NoodstopStatus)
{
    Press result;
    if (NoodstopStatus == 0) {
        NoodstopStatus = 1;
        result.caption = Caption::Release;
        result.sendStop = true;
    }
    // Deliberately a second test, not an else: 3 can only come from the RVC.
    if (NoodstopStatus == 3) {
        result.caption = Caption::Stop;
        NoodstopStatus = 0;
        result.sendRelease = true;
    }
    return result;
}
