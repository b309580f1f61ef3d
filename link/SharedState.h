#pragma once

#include "CommandQueue.h"
#include "DatagramReceiver.h"

#include <QString>

// The state every window reads and writes, owned by the main window for the
// whole run. The queue holds BufferUit/BufferUitTeller, the receiver holds
// DatagramIN/DatagramInFase.
struct SharedState
{
    int Taal = 1;
    bool CommOpen = false;
    bool RvcOpen = false;
    CommandQueue BufferUit;
    DatagramReceiver Receiver;
    int DraaiPositieDoel = 0;
    int DraaiPositieHuidig = 0;
    int DraaiRichting = 1;
    int MotorStatus = 0;
    QString TekstStart = QStringLiteral("Start");
    QString TekstNoodstop;
    QString TekstStop;
    int NoodstopStatus = 0;
    bool SchermBedienen = false;
    bool SchermInstellenRVC = false;
    bool BrugPoling = false;
    QString CommPoort;
    bool SensorTest = false;
    bool SensorTestGeluid = false;
    bool SchermRVSTesten = false;
};
