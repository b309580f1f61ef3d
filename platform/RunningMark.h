#pragma once

// Held for as long as the program runs: the Windows installer and
// uninstaller look for it and ask for the programs to be closed before they
// replace or remove files in use. A named mutex, which the system drops when
// the process ends however it ends; nothing where no installer needs it.
class RunningMark
{
public:
    RunningMark();
    ~RunningMark();

    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    // The mutex's handle on Windows; other systems keep nothing.
    [[maybe_unused]] void *handle_ = nullptr;
};
