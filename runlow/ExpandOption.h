#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace zrx::runlow {

// No limit but the system's own on an expanded text.
inline constexpr size_t kUnlimitedExpansion = static_cast<size_t>(-1);

// Expands environment variables in an option value. A result longer than `limit` characters is
// an error, never a cut-off path; without a limit the buffer grows to what the text needs.
// Answers 0 or the error code.
DWORD ExpandOption(const std::wstring& raw, std::wstring& expanded, size_t limit = kUnlimitedExpansion);

} // namespace zrx::runlow
