#pragma once
#include <windows.h>

#include <string>

namespace zrx::runlow {

// Expands environment variables in an option value. A result longer than an option value may
// be (261 characters) is an error, never a cut-off path. Answers 0 or the error code.
DWORD ExpandOption(const std::wstring& raw, std::wstring& expanded);

} // namespace zrx::runlow
