#pragma once
// The viewers' list of character converters: the built-in "Ascii" entry and the text convert
// modules found in "TextConverter\" beside the program, automatic detection and decoding.
// Shared by the text and binary viewers.
#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "modules/text/TextConvertModule.h"

namespace zrx {

struct ConverterEntry {
    std::int32_t codePage; // 0 for "Ascii"
    wchar_t name[32];
    HMODULE module;                   // null for "Ascii"
    TextConvertModuleEntryProc entry; // null for "Ascii"
};

// Code page and converter name of a module file "CV_<name>_<code page>.dll". False for a name
// to skip: no "_" and digits before ".dll", or a converter name too long for an entry.
bool ParseConverterFileName(std::wstring_view fileName, std::int32_t& codePage, std::wstring& name);

// Passes 11, 12 and 13 over the module entries in list order ("Ascii" takes no part); the
// first non-zero answer is the result, 0 when none answered.
std::int32_t DetectCodePage(std::span<const ConverterEntry> entries, HWND window, const BYTE* bytes,
                            int length);

// The decoded text as a fixed global block (zero-terminated UTF-16), owned by the caller;
// null for no text. "Ascii" uses the system ANSI code page.
HGLOBAL DecodeWithConverter(const ConverterEntry& converter, HWND window, const BYTE* bytes,
                            int length);

class ConverterList {
public:
    static constexpr std::size_t kMaxEntries = 32;

    ConverterList();
    ConverterList(const ConverterList&) = delete;
    ConverterList& operator=(const ConverterList&) = delete;
    ~ConverterList();

    // Loads the modules of "<programFolder>TextConverter\" (programFolder ends in "\").
    void Load(const std::wstring& programFolder, HWND host);
    // Frees every module; "Ascii" stays.
    void Unload();

    // The table never moves: viewer windows keep pointers to its entries.
    std::span<const ConverterEntry> Entries() const { return {m_entries.data(), m_count}; }
    const ConverterEntry* FindByName(std::wstring_view name) const;
    const ConverterEntry* FindByCodePage(std::int32_t codePage) const;
    // The entry automatic detection chooses ("Ascii" when no module answers).
    const ConverterEntry& Detect(HWND window, const BYTE* bytes, int length) const;

private:
    std::array<ConverterEntry, kMaxEntries> m_entries{};
    std::size_t m_count = 0;
};

} // namespace zrx
