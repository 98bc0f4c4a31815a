#include "zrx/core/IniFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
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

// Another copy holds a file only for the few writes of one step; a copy that hangs while holding
// it must not keep this one from saving for ever.
constexpr DWORD kHoldWaitMs = 10000;

std::wstring FullPath(const std::wstring& file)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetFullPathNameW(file.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (n == 0)
            return file;
        if (n < buffer.size()) {
            std::wstring full(buffer.data(), n);
            // The long form, so that a short 8.3 name of the same file gives the same mutex.
            DWORD m = ::GetLongPathNameW(full.c_str(), nullptr, 0);
            if (m > 0) {
                std::vector<wchar_t> longer(m);
                DWORD got = ::GetLongPathNameW(full.c_str(), longer.data(), m);
                if (got > 0 && got < m)
                    full.assign(longer.data(), got);
            }
            return full;
        }
        buffer.resize(n);
    }
}

} // namespace

std::wstring IniMutexName(const std::wstring& file)
{
    std::wstring path = FullPath(file);
    if (!path.empty())
        ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    // FNV-1a over the UTF-16 code units.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (wchar_t c : path) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 0x100000001B3ull;
    }
    std::wstring name = L"Local\\ZRX.ini.";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += L"0123456789ABCDEF"[(hash >> shift) & 0xF];
    return name;
}

IniFileHold::IniFileHold(const std::wstring& file)
{
    if (file.empty())
        return;
    m_mutex.reset(::CreateMutexW(nullptr, FALSE, IniMutexName(file).c_str()));
    if (!m_mutex)
        return;
    // An abandoned mutex is ours too: its owner died, the file is as it left it.
    DWORD result = ::WaitForSingleObject(m_mutex.get(), kHoldWaitMs);
    m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

IniFileHold::~IniFileHold()
{
    if (m_held)
        ::ReleaseMutex(m_mutex.get());
}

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
    IniFileHold hold(file);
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
