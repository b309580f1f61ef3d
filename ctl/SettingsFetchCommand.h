#pragma once

#include "CtlCommand.h"
#include "CtlOptions.h"

#include <memory>

class QSaveFile;

// settings get and settings save: fetches the version and both settings
// blocks together, as the settings window does when it opens.
class SettingsFetchCommand : public CtlCommand
{
public:
    explicit SettingsFetchCommand(const CtlOptions &options);
    ~SettingsFetchCommand() override;

    // save: the file is opened before the RVC is asked, so a file that
    // cannot be written costs no talk; it only replaces the old one once
    // it is complete.
    std::optional<int> prepare(Console &console) override;
    void run(Conversation &conversation) override;

private:
    void fetched(Conversation &conversation);

    const CtlOptions &options_;
    std::unique_ptr<QSaveFile> file_;
};
