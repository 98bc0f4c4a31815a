#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "runlow/OptionTable.h"
#include "runlow/SystemCalls.h"

namespace zrx::runlow {

struct LaunchResult {
    DWORD error = 0;
    // For the error report: the program and parameters as they were used (expanded where that
    // worked, as given otherwise).
    std::wstring program;
    std::wstring parameters;
};

// Starts what the options ask for in the mode they name.
LaunchResult Launch(const OptionTable& options, const SystemCalls& calls);

// The whole program: parse, start, report a failure in a message box; answers the exit code
// (0, or the error code).
DWORD RunLauncher(std::u16string_view commandLine, const SystemCalls& calls);

} // namespace zrx::runlow
