/*
 * Keeps the built-in simulator alive inside the offer; start builds it from the environment and
 * stores it only on success.
 */
#include "SimulatorOffer.h"

#include <sim/BuiltinSimulator.h>

struct SimulatorOffer::Simulator
{
    std::unique_ptr<BuiltinSimulator> builtin;
};

SimulatorOffer::SimulatorOffer() = default;
SimulatorOffer::~SimulatorOffer() = default;

bool SimulatorOffer::start(QString *error)
{
    auto simulator = std::make_unique<Simulator>();
    simulator->builtin = BuiltinSimulator::fromEnvironment(error);
    if (!simulator->builtin)
        return false;
    simulator_ = std::move(simulator);
    return true;
}
