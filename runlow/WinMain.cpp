// Runlow: starts a program or document without the caller's administrator rights, as its
// command line asks, and answers 0 or the system error code.
#include <windows.h>

#include <exception>
#include <string>

#include "common/WinHandles.h"
#include "runlow/Launcher.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    try {
        // The shell may hand the start to extensions that need COM on this thread.
        zrx::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        std::wstring line = commandLine ? commandLine : L"";
        return static_cast<int>(zrx::runlow::RunLauncher(
            std::u16string(line.begin(), line.end()), zrx::runlow::RealSystemCalls()));
    } catch (const std::exception&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}
