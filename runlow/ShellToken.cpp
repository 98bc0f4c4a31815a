#include "runlow/ShellToken.h"

#include "common/WinHandles.h"
#include "runlow/SystemCalls.h"

namespace zrx::runlow {
namespace {

// TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT |
// TOKEN_ADJUST_SESSIONID: what starting a process with the copy needs.
constexpr DWORD kPrimaryTokenAccess = 0x18B;

DWORD EnableIncreaseQuota(HANDLE ownToken)
{
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueW(nullptr, SE_INCREASE_QUOTA_NAME, &privileges.Privileges[0].Luid))
        return LastErrorOr(ERROR_NO_SUCH_PRIVILEGE);
    // A caller without the privilege goes on: the start itself reports missing rights.
    if (!::AdjustTokenPrivileges(ownToken, FALSE, &privileges, 0, nullptr, nullptr))
        return LastErrorOr(ERROR_NOT_ALL_ASSIGNED);
    return 0;
}

} // namespace

DWORD OpenShellToken(HANDLE* token)
{
    *token = nullptr;
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &raw))
        return ERROR_INVALID_DATA;
    UniqueHandle ownToken(raw);
    if (DWORD error = EnableIncreaseQuota(ownToken.get()))
        return error;

    // GetShellWindow sets no error of its own; clear what the privilege step left behind.
    ::SetLastError(0);
    HWND shell = ::GetShellWindow();
    if (!shell)
        return LastErrorOr(ERROR_INVALID_WINDOW_HANDLE);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(shell, &processId);
    if (!processId)
        return LastErrorOr(ERROR_INVALID_WINDOW_HANDLE);
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process)
        return LastErrorOr(ERROR_ACCESS_DENIED);
    if (!::OpenProcessToken(process.get(), TOKEN_DUPLICATE, &raw))
        return LastErrorOr(ERROR_ACCESS_DENIED);
    UniqueHandle shellToken(raw);
    HANDLE primary = nullptr;
    if (!::DuplicateTokenEx(shellToken.get(), kPrimaryTokenAccess, nullptr, SecurityImpersonation,
            TokenPrimary, &primary))
        return LastErrorOr(ERROR_ACCESS_DENIED);
    *token = primary;
    return 0;
}

} // namespace zrx::runlow
