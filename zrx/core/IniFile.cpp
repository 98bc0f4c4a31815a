#include "zrx/core/IniFile.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/WinHandles.h"

namespace zrx {
namespace {

// A default no INI value can hold: control characters do not survive the profile routines' trimming
// of real values, and nobody writes them by hand.
constexpr wchar_t kAbsent[] = L"\x01\x02zrx-absent\x02\x01";

std::wstring ReadRaw(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                     const wchar_t* defaultText, size_t maxChars)
{
    std::vector<wchar_t> buffer(maxChars + 1, L'\0');
    DWORD n = ::GetPrivateProfileStringW(section, key, defaultText, buffer.data(),
                                         static_cast<DWORD>(buffer.size()), file.c_str());
    if (n > maxChars)
        n = static_cast<DWORD>(maxChars);
    return std::wstring(buffer.data(), n);
}

} // namespace

std::wstring IniReadString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                           const wchar_t* defaultText, size_t maxChars)
{
    std::wstring fallback = defaultText ? defaultText : L"";
    std::optional<std::wstring> value = IniReadStringIfPresent(file, section, key, maxChars);
    if (!value)
        return fallback.substr(0, maxChars);
    return *value;
}

std::optional<std::wstring> IniReadStringIfPresent(const std::wstring& file, const wchar_t* section,
                                                   const wchar_t* key, size_t maxChars)
{
    if (file.empty())
        return std::nullopt;
    // Read with room for the marker so a short limit cannot cut it into something else.
    size_t room = std::max(maxChars, std::size(kAbsent) - 1);
    std::wstring value = ReadRaw(file, section, key, kAbsent, room);
    if (value == kAbsent)
        return std::nullopt;
    if (value.size() > maxChars)
        value.resize(maxChars);
    return value;
}

int IniReadInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int defaultValue)
{
    // An empty name would send the profile routines to WIN.INI.
    if (file.empty())
        return defaultValue;
    return static_cast<int>(::GetPrivateProfileIntW(section, key, defaultValue, file.c_str()));
}

bool IniWriteString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value)
{
    if (file.empty())
        return false;
    EnsureUnicodeIni(file);
    return ::WritePrivateProfileStringW(section, key, value.c_str(), file.c_str()) != FALSE;
}

bool IniWriteInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int value)
{
    return IniWriteString(file, section, key, std::to_wstring(value));
}

bool EnsureUnicodeIni(const std::wstring& path)
{
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Read-only or locked: it exists, and we must not change it anyway.
        return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        DWORD written = 0;
        ::WriteFile(file.get(), bom, sizeof bom, &written, nullptr);
    }
    return true;
}

} // namespace zrx
