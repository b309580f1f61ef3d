#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"

// status and version: one question each, nothing changes on the RVC.
class StatusCommand : public CtlCommand
{
public:
    explicit StatusCommand(const CtlOptions &options)
        : options_(options)
    { }

    void run(Conversation &conversation) override;

private:
    const CtlOptions &options_;
};
