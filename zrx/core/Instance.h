#pragma once
// Instance numbers: each running copy started from one program file owns a number 1, 2, 3, ...
#include <windows.h>

#include <string>

#include "common/WinHandles.h"

namespace zrx {

// Whether a top-level window of the class belongs to a process started from `programFile`.
bool IsProgramWindowRunning(const std::wstring& className, const std::wstring& programFile);

std::wstring InstanceClassName(int number);

// The number this process takes. Besides the windows of running copies, a named mutex per
// program file and number is held for the life of the process (kept in `claim`), so two copies
// started at the same moment cannot take the same number. With `claim` null the number a new
// process would get is answered without holding anything.
int GetInstanceNumber(const std::wstring& programFile, UniqueHandle* claim);

// The mutex name of a program file and number ("Local\" namespace, path hashed: names cannot
// hold backslashes).
std::wstring InstanceMutexName(const std::wstring& programFile, int number);

} // namespace zrx
