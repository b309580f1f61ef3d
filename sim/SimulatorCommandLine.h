#pragma once

#include "SimulatorOptions.h"

#include <QString>
#include <QStringList>

// Reads the simulator's command line into SimulatorOptions and refuses any
// value the simulator could not honour, with a message that names it.
class SimulatorCommandLine
{
public:
    enum class Outcome { Run, Help, Error };

    struct Result
    {
        Outcome outcome = Outcome::Run;
        SimulatorOptions options;
        QString error;
    };

    // arguments as main() gets them, the program first.
    static Result parse(const QStringList &arguments);
    static QString helpText();
};
