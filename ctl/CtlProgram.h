#pragma once

#include "CtlOptions.h"

#include <memory>

class Console;
class CtlCommand;

// One run of rvc-ctl after its command line was read: the command, and for
// the commands that talk to the RVC the conversation, on an event loop of
// the running application until the conversation has finished.
class CtlProgram
{
public:
    CtlProgram(const CtlOptions &options, Console &console);

    // Returns the exit status.
    int run();

private:
    int listPorts();
    std::unique_ptr<CtlCommand> makeCommand() const;

    const CtlOptions &options_;
    Console &console_;
};
