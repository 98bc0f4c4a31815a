/*
 * Builds the text for a failed launch: SystemMessage fetches the system's wording for a code, and
 * ErrorText puts it before the code and the command.
 */
#include "runlow/ErrorReport.h"

#include "common/Format.h"
#include "common/Unique.h"

namespace zrx::runlow {

std::wstring SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree. Inserts such as %1 stay unexpanded because no arguments are passed.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
        0, nullptr);
    ScopeExit freeText([&] { ::LocalFree(text); });
    // An empty message stays empty: the erase then starts at npos + 1, which is 0.
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    // System texts end in a line break, which would split the code off its text.
    message.erase(message.find_last_not_of(L"\r\n ") + 1);
    return message;
}

std::wstring ErrorText(DWORD code, const std::wstring& systemText, const std::wstring& program,
    const std::wstring& parameters)
{
    std::wstring text = Format(L"%ls (0x%08x)\n", systemText.c_str(), static_cast<unsigned>(code));
    if (!program.empty())
        text += L"\n" + program;
    if (!parameters.empty())
        text += L"\n" + parameters;
    return text;
}

} // namespace zrx::runlow
