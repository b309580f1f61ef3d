#pragma once

#include "CommandQueue.h"
#include "DatagramReceiver.h"
#include "Protocol.h"

#include <QString>

// NoodstopStatus values.
namespace EmergencyStopState {
inline constexpr int None = 0;
// The user pressed the emergency stop; the RVC has not reported it yet.
inline constexpr int Requested = 1;
// The RVC reported status 3: only now may the stop be released.
inline constexpr int Reported = 3;
} // namespace EmergencyStopState

// Taal values.
namespace Language {
inline constexpr int Dutch = 1;
inline constexpr int German = 2;
inline constexpr int English = 3;
inline constexpr int French = 4;
} // namespace Language

// The state every window reads and writes, owned by the main window for the
// whole run. The queue holds BufferUit/BufferUitTeller, the receiver holds
// DatagramIN/DatagramInFase.
struct SharedState
{
    int Taal = Language::Dutch;
    bool CommOpen = false;
    bool RvcOpen = false;
    CommandQueue BufferUit;
    DatagramReceiver Receiver;
    int DraaiPositieDoel = 0;
    int DraaiPositieHuidig = 0;
    int DraaiRichting = Protocol::DirectionRight;
    int MotorStatus = 0;
    QString TekstStart = QStringLiteral("Start");
    QString TekstNoodstop;
    QString TekstStop;
    int NoodstopStatus = EmergencyStopState::None;
    bool SchermBedienen = false;
    bool SchermInstellenRVC = false;
    bool BrugPoling = false;
    QString CommPoort;
    bool SensorTest = false;
    bool SensorTestGeluid = false;
    bool SchermRVSTesten = false;
};
