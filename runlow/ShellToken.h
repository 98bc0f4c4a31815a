#pragma once
#include <windows.h>

namespace zrx::runlow {

// Copies the access token of the process that owns the desktop shell window as a primary
// token, so a program started with it runs with the shell's rights rather than ours.
// Answers 0 and the token (the caller closes it), or the error code.
DWORD OpenShellToken(HANDLE* token);

} // namespace zrx::runlow
