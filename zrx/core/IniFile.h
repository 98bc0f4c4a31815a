#pragma once
// The one way into the system's profile routines for the main program's own INI files.
#include <optional>
#include <string>

namespace zrx {

// [section] key as text of at most maxChars characters; defaultText when the key is absent.
std::wstring IniReadString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                           const wchar_t* defaultText, size_t maxChars);
// Like IniReadString, but says whether the key is there at all (an empty value is present).
std::optional<std::wstring> IniReadStringIfPresent(const std::wstring& file, const wchar_t* section,
                                                   const wchar_t* key, size_t maxChars);
// What the system's integer reader makes of [section] key (leading digits, or 0).
int IniReadInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int defaultValue);

// Writes go through EnsureUnicodeIni first. They answer whether the system reported success.
bool IniWriteString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value);
bool IniWriteInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int value);

// A file that does not exist yet (or is empty) is created holding only the UTF-16LE byte-order
// mark, so the profile routines keep writing it in Unicode; names outside the ANSI code page
// would otherwise turn into '?'. Existing content is never touched. Answers whether the file
// exists afterwards.
bool EnsureUnicodeIni(const std::wstring& path);

} // namespace zrx
