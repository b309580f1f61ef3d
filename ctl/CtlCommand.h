#pragma once

#include <optional>

class Console;
class Conversation;

// One command of rvc-ctl that talks to the RVC.
class CtlCommand
{
public:
    virtual ~CtlCommand() = default;

    // Work that needs no RVC, done before any port is opened (reading or
    // creating a file). A status ends the run there with it.
    virtual std::optional<int> prepare(Console &) { return std::nullopt; }
    // Runs once the RVC has answered the greeting, and ends the
    // conversation when the command is done.
    virtual void run(Conversation &conversation) = 0;
};
