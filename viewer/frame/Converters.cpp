/*
 * Builds a table of text converters from DLLs found by file name and uses it to guess a text's
 * code page and decode it. Load fills the table behind a fixed first entry that has no module;
 * Detect asks the modules and maps their answer back to an entry, which DecodeWithConverter can
 * then take. Unload frees the DLLs, after which the entry functions they gave must not be called.
 */
#include "viewer/frame/Converters.h"

#include <cwchar>

#include "common/WinHandles.h"

namespace zrx {

namespace {

constexpr std::wstring_view kPrefix = L"CV_";
constexpr std::wstring_view kExtension = L".dll";

bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail)
{
    return text.size() >= tail.size() &&
           ::_wcsnicmp(text.data() + text.size() - tail.size(), tail.data(), tail.size()) == 0;
}

void SetEntry(ConverterEntry& entry, std::int32_t codePage, std::wstring_view name, HMODULE module,
              TextConvertModuleEntryProc proc)
{
    // Clearing first matters: copy() writes no terminator, so the zero after the name, at most 31
    // characters, comes from here.
    entry = {};
    entry.codePage = codePage;
    name.copy(entry.name, std::size(entry.name) - 1);
    entry.module = module;
    entry.entry = proc;
}

} // namespace

// For "CV_Shift_JIS_932.dll" the last underscore splits the stem, giving Shift_JIS and 932. The
// outputs are written only on success.
bool ParseConverterFileName(std::wstring_view fileName, std::int32_t& codePage, std::wstring& name)
{
    if (fileName.empty() || fileName[0] == L'_')
        return false;
    // The pattern "CV_*.dll" also matches longer extensions through short names.
    if (fileName.size() < kPrefix.size() ||
        ::_wcsnicmp(fileName.data(), kPrefix.data(), kPrefix.size()) != 0 ||
        !EndsWithNoCase(fileName, kExtension))
        return false;
    const std::wstring_view stem = fileName.substr(0, fileName.size() - kExtension.size());
    // In "CV_932.dll" the last underscore is the prefix's own, at 2, so the name is skipped.
    const std::size_t underscore = stem.rfind(L'_');
    // The underscore must follow the prefix, with nothing but digits after it.
    if (underscore == std::wstring_view::npos || underscore < kPrefix.size() ||
        underscore + 1 == stem.size())
        return false;
    std::int64_t value = 0;
    for (wchar_t c : stem.substr(underscore + 1)) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + (c - L'0');
        // Checked after each digit, so a long run of digits is rejected before the 64-bit value
        // can overflow.
        if (value > INT32_MAX)
            return false;
    }
    const std::wstring_view converter = stem.substr(kPrefix.size(), underscore - kPrefix.size());
    if (converter.size() >= std::size(ConverterEntry{}.name))
        return false;
    codePage = static_cast<std::int32_t>(value);
    name.assign(converter);
    return true;
}

std::int32_t DetectCodePage(std::span<const ConverterEntry> entries, HWND window, const BYTE* bytes,
                            int length)
{
    if (!bytes || length <= 0)
        return 0;
    // The passes are the outer loop, so a signature found by the last module wins over a pattern
    // seen by the first.
    for (int type : {kTextConvertSignature, kTextConvertEscape, kTextConvertPattern}) {
        for (const ConverterEntry& entry : entries) {
            if (!entry.entry)
                continue;
            if (const INT_PTR answer = entry.entry(window, type, bytes, length, nullptr))
                return static_cast<std::int32_t>(answer);
        }
    }
    return 0;
}

HGLOBAL DecodeWithConverter(const ConverterEntry& converter, HWND window, const BYTE* bytes,
                            int length)
{
    if (!bytes || length <= 0)
        return nullptr;
    if (converter.entry)
        return reinterpret_cast<HGLOBAL>(
            converter.entry(window, kTextConvertDecode, bytes, length, nullptr));
    const char* text = reinterpret_cast<const char*>(bytes);
    // With an explicit length the count leaves out a terminator, hence the extra unit in the
    // allocation.
    const int units = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (units <= 0)
        return nullptr;
    UniqueHGlobal block(::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (units + 1) * sizeof(WCHAR)));
    if (!block)
        return nullptr;
    // The block is GMEM_FIXED, so its handle is also its address.
    auto* out = static_cast<WCHAR*>(block.get());
    if (::MultiByteToWideChar(CP_ACP, 0, text, length, out, units) != units)
        return nullptr;
    out[units] = 0;
    return block.release();
}

ConverterList::ConverterList()
{
    SetEntry(m_entries[0], 0, L"Ascii", nullptr, nullptr);
    m_count = 1;
}

ConverterList::~ConverterList() { Unload(); }

void ConverterList::Load(const std::wstring& programFolder, HWND host)
{
    // Drops the modules of an earlier Load, which would otherwise be listed twice.
    Unload();
    const std::wstring folder = programFolder + L"TextConverter\\";
    WIN32_FIND_DATAW found{};
    UniqueFind find(::FindFirstFileW((folder + L"CV_*.dll").c_str(), &found));
    if (!find)
        return;
    // A continue jumps to the loop condition, so a skipped file still leads to the next one; the
    // count is tested there before a further entry is written.
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::int32_t codePage = 0;
        std::wstring name;
        if (!ParseConverterFileName(found.cFileName, codePage, name))
            continue;
        // The wrapper frees the DLL on each early continue; release() below hands it to the table,
        // and Unload frees it from then on.
        UniqueModule module(::LoadLibraryW((folder + found.cFileName).c_str()));
        if (!module)
            continue;
        auto proc = reinterpret_cast<TextConvertModuleEntryProc>(
            ::GetProcAddress(module.get(), kTextConvertModuleExport));
        if (!proc || proc(host, kTextConvertProbe, nullptr, 0, nullptr) != 0)
            continue;
        SetEntry(m_entries[m_count++], codePage, name, module.release(), proc);
    } while (m_count < kMaxEntries && ::FindNextFileW(find.get(), &found));
}

void ConverterList::Unload()
{
    for (std::size_t i = 1; i < m_count; ++i) {
        if (m_entries[i].module)
            ::FreeLibrary(m_entries[i].module);
        m_entries[i] = {};
    }
    m_count = 1;
}

const ConverterEntry* ConverterList::FindByName(std::wstring_view name) const
{
    for (const ConverterEntry& entry : Entries()) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

const ConverterEntry* ConverterList::FindByCodePage(std::int32_t codePage) const
{
    for (const ConverterEntry& entry : Entries()) {
        if (entry.codePage == codePage)
            return &entry;
    }
    return nullptr;
}

const ConverterEntry& ConverterList::Detect(HWND window, const BYTE* bytes, int length) const
{
    const std::int32_t codePage = DetectCodePage(Entries(), window, bytes, length);
    // An answer of 0, or a code page that no entry has, falls back to the first entry.
    const ConverterEntry* entry = codePage ? FindByCodePage(codePage) : nullptr;
    return entry ? *entry : m_entries[0];
}

} // namespace zrx
