/*
 * Offers nothing: start always succeeds and holds no simulator.
 */
#include "SimulatorOffer.h"

struct SimulatorOffer::Simulator
{ };

SimulatorOffer::SimulatorOffer() = default;
SimulatorOffer::~SimulatorOffer() = default;

bool SimulatorOffer::start(QString *)
{
    return true;
}
