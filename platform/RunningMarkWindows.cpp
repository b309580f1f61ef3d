#include "RunningMark.h"

#include <windows.h>

// scripts/windows/installer.nsi opens the mutex by this name: change both
// together. One name for all three programs and every copy of them; the
// installer only needs to know whether any runs.
RunningMark::RunningMark()
    : handle_(::CreateMutexW(nullptr, FALSE, L"RVC-Config-running"))
{ }

RunningMark::~RunningMark()
{
    if (handle_)
        ::CloseHandle(handle_);
}
