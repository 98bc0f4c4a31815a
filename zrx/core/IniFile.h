#pragma once
// The one way into the system's profile routines for the main program's own INI files.
#include <optional>
#include <string>

#include "common/WinHandles.h"

namespace zrx {

// [section] key as text of at most maxChars characters; defaultText when the key is absent.
std::wstring IniReadString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                           const wchar_t* defaultText, size_t maxChars);
// Like IniReadString, but says whether the key is there at all (an empty value is present).
std::optional<std::wstring> IniReadStringIfPresent(const std::wstring& file, const wchar_t* section,
                                                   const wchar_t* key, size_t maxChars);
// What the system's integer reader makes of [section] key (leading digits, or 0).
int IniReadInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int defaultValue);

// The profile routines rewrite a whole file for every key: two copies of the program writing the
// same file at once would lose each other's keys. A hold takes the file's named mutex, so every
// write to it, in any process, waits for the others; a thread may nest holds of one file. Keys
// that belong together (those written at close) go in one hold.
class IniFileHold {
public:
    explicit IniFileHold(const std::wstring& file);
    IniFileHold(const IniFileHold&) = delete;
    IniFileHold& operator=(const IniFileHold&) = delete;
    ~IniFileHold();
    // False when the mutex could not be had in time: the caller writes anyway, as before.
    bool Held() const { return m_held; }

private:
    UniqueHandle m_mutex;
    bool m_held = false;
};

// The mutex name for a file: its full path upper-cased and hashed (mutex names take no
// backslash), in the session's namespace.
std::wstring IniMutexName(const std::wstring& file);

// Writes hold the file and go through EnsureUnicodeIni first. They answer whether the system
// reported success.
bool IniWriteString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value);
bool IniWriteInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int value);

// A file that does not exist yet (or is empty) is created holding only the UTF-16LE byte-order
// mark, so the profile routines keep writing it in Unicode; names outside the ANSI code page
// would otherwise turn into '?'. Existing content is never touched. Answers whether the file
// exists afterwards.
bool EnsureUnicodeIni(const std::wstring& path);

} // namespace zrx
