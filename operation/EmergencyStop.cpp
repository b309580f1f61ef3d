#include "EmergencyStop.h"

#include <link/SharedState.h>

EmergencyStop::Press EmergencyStop::press(int &NoodstopStatus)
{
    Press result;
    if (NoodstopStatus == EmergencyStopState::None) {
        NoodstopStatus = EmergencyStopState::Requested;
        result.caption = Caption::Release;
        result.sendStop = true;
    } else if (NoodstopStatus == EmergencyStopState::Requested) {
        result.sendStop = true;
    } else if (NoodstopStatus == EmergencyStopState::Reported) {
        result.caption = Caption::Stop;
        NoodstopStatus = EmergencyStopState::None;
        result.sendRelease = true;
    }
    return result;
}
