#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"

// stop, emergency and release: one command each, done when answered.
class StopCommand : public CtlCommand
{
public:
    explicit StopCommand(const CtlOptions &options)
        : options_(options)
    { }

    void run(Conversation &conversation) override;

private:
    const CtlOptions &options_;
};
