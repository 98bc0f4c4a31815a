#pragma once
#include <windows.h>

#include <string>

namespace zrx::runlow {

// The system's text for an error code in the neutral language, without its line break;
// empty when the system has none.
std::wstring SystemMessage(DWORD code);

// The message box text: the system text and the code, then the program and the parameters
// where they were given.
std::wstring ErrorText(DWORD code, const std::wstring& systemText, const std::wstring& program,
    const std::wstring& parameters);

} // namespace zrx::runlow
