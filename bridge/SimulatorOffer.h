#pragma once

#include <QString>

#include <memory>

// The port RVC-simulator, a simulated RVC inside rvc-mqtt, where the system
// has no rvc-sim: on Windows (SimulatorOfferBuiltin.cpp). On Linux rvc-sim
// puts the simulator on a pseudo-terminal under that same name, and the
// bridge waits for it as for an adapter not yet plugged in
// (SimulatorOfferNone.cpp): one of its own would take that name first.
class SimulatorOffer
{
public:
    SimulatorOffer();
    ~SimulatorOffer();

    // The simulator RVC_SIMULATOR_OPTIONS asks for, offered for as long as
    // this lives; false, with why, when the variable holds what rvc-sim
    // would refuse.
    bool start(QString *error);

private:
    struct Simulator;
    std::unique_ptr<Simulator> simulator_;
};
