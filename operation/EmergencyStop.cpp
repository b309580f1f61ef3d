#include "EmergencyStop.h"

#include <link/SharedState.h>

EmergencyStop::Press EmergencyStop::press(int &NoodstopStatus)
{
    Press result;
    if (NoodstopStatus == EmergencyStopState::None) {
        result.caption = Caption::Release;
        result.sendStop = true;
        stop(NoodstopStatus);
    } else if (NoodstopStatus == EmergencyStopState::Requested) {
        result.sendStop = true;
        stop(NoodstopStatus);
    } else if (NoodstopStatus == EmergencyStopState::Reported) {
        result.caption = Caption::Stop;
        result.sendRelease = release(NoodstopStatus);
    }
    return result;
}

void EmergencyStop::stop(int &NoodstopStatus)
{
    if (NoodstopStatus != EmergencyStopState::Reported)
        NoodstopStatus = EmergencyStopState::Requested;
}

bool EmergencyStop::release(int &NoodstopStatus)
{
    if (NoodstopStatus != EmergencyStopState::Reported)
        return false;
    NoodstopStatus = EmergencyStopState::None;
    return true;
}
