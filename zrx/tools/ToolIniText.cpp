// The long texts of "tool.ini" and the '@' that keeps a leading quote through the profile routines
// (they strip a pair of surrounding quotes).
#include "zrx/tools/ToolRegistry.h"

#include "zrx/core/IniFile.h"

namespace zrx {
namespace {

constexpr size_t kToolTextChars = 32767;

bool IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

} // namespace

std::wstring ReadToolText(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    std::wstring value = IniReadString(file, section, key, L"", kToolTextChars);
    if (value.size() >= 2 && value[0] == L'@' && IsQuote(value[1]))
        value.erase(0, 1);
    return value;
}

bool WriteToolText(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value)
{
    if (!value.empty() && IsQuote(value[0]))
        return IniWriteString(file, section, key, L"@" + value);
    return IniWriteString(file, section, key, value);
}

} // namespace zrx
