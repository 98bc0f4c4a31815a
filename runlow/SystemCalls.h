#pragma once
// The system services the launcher's decisions lead to, behind function pointers so that tests
// can see what would be started and make any step fail.
#include <windows.h>
#include <shellapi.h>

namespace zrx::runlow {

struct SystemCalls {
    BOOL(WINAPI* shellExecuteEx)(SHELLEXECUTEINFOW* info);
    // A primary token copied from the desktop shell's process; answers 0 or the error code.
    DWORD (*openShellToken)(HANDLE* token);
    BOOL(WINAPI* createProcessWithToken)(HANDLE token, DWORD logonFlags, LPCWSTR application,
        LPWSTR commandLine, DWORD creationFlags, LPVOID environment, LPCWSTR folder,
        LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process);
    int(WINAPI* messageBox)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
};

const SystemCalls& RealSystemCalls();

// The last error, or `fallback` where the system failed without leaving one: a failure must
// never reach the caller as exit code 0.
inline DWORD LastErrorOr(DWORD fallback)
{
    DWORD error = ::GetLastError();
    return error ? error : fallback;
}

} // namespace zrx::runlow
