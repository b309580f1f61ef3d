#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"
#include "SettingsWire.h"

// settings load: checks the whole file before the RVC is asked anything,
// writes both blocks together as the settings window does, then reads them
// back and compares.
class SettingsLoadCommand : public CtlCommand
{
public:
    explicit SettingsLoadCommand(const CtlOptions &options)
        : options_(options)
    { }

    std::optional<int> prepare(Console &console) override;
    void run(Conversation &conversation) override;

private:
    void readBack(Conversation &conversation);
    void compare(Conversation &conversation);

    const CtlOptions &options_;
    SettingsWire wire_;
};
