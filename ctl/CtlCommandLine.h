#pragma once

#include "CtlOptions.h"

#include <QString>
#include <QStringList>

// Reads rvc-ctl's command line: global options, a command of one or two
// words, its arguments and its own options, anywhere on the line. Refuses
// whatever the command could not honour, with a message that names it.
class CtlCommandLine
{
public:
    enum class Outcome { Run, Help, Error };

    struct Result
    {
        Outcome outcome = Outcome::Run;
        CtlOptions options;
        // The help asked for, or what is wrong.
        QString text;
    };

    // arguments as main() gets them, the program first.
    static Result parse(const QStringList &arguments);
    // Whether the command talks to the RVC, and so needs --port.
    static bool needsPort(const CtlOptions &options);
};
