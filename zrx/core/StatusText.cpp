/*
 * Builds the status line's texts and attribute marks from plain values. Every function works from
 * its arguments alone and keeps no state, so the drawing code and the state query get the same
 * result for the same values.
 */
#include "zrx/core/StatusText.h"

#include "common/Format.h"

namespace zrx {

int FreePercent(uint64_t freeBytes, uint64_t totalBytes)
{
    if (totalBytes == 0)
        return 0;
    // In 64 bits the product would overflow from about 1.8e17 bytes on. The division rounds down,
    // so 199 free of 200 gives 99.
    unsigned __int128 scaled = static_cast<unsigned __int128>(freeBytes) * 100u;
    return static_cast<int>(scaled / totalBytes);
}

std::wstring FreeSpaceText(const std::wstring& freeWord, const std::wstring& freeText, const std::wstring& totalText,
                           uint64_t freeBytes, uint64_t totalBytes, const std::wstring& fileSystem)
{
    std::wstring text = totalBytes == 0
        ? Format(L"%ls 0.0B(0%%)", freeWord.c_str())
        : Format(L"%ls %ls/%ls(%d%%)", freeWord.c_str(), freeText.c_str(), totalText.c_str(),
                 FreePercent(freeBytes, totalBytes));
    return text + L"  " + fileSystem;
}

std::wstring ThousandsText(uint64_t value)
{
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: 1234567 gets them at i = 1 and i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

std::wstring CountText(int count) { return Format(L"%d  ", count); }

std::wstring EntryStatusText(std::optional<uint64_t> size, const SYSTEMTIME& time, const std::wstring& extra)
{
    std::wstring text;
    if (size)
        text = Format(L"%ls Byte  ", ThousandsText(*size).c_str());
    text += Format(L"%04d/%02d/%02d", time.wYear, time.wMonth, time.wDay);
    text += L"  ";
    text += Format(L"%02d:%02d", time.wHour, time.wMinute);
    text += L"  ";
    text += extra;
    text += L" ";
    return text;
}

std::vector<AttributeMark> AttributeMarks(DWORD attributes)
{
    // The row order is the display order, and image numbers need not follow it. The value 0x21
    // matches the second and fourth rows and gives R, then A.
    static const struct { DWORD bit; wchar_t letter; int image; } order[] = {
        {0x4, L'S', 1},    {0x1, L'R', 2},    {0x2, L'H', 3},      {0x20, L'A', 4},     {0x2000, L'N', 5},  {0x800, L'C', 6},
        {0x4000, L'E', 7}, {0x400, L'P', 8},  {0x1000, L'O', 11},  {0x100000, L'U', 9}, {0x80000, L'D', 10},
    };
    std::vector<AttributeMark> marks;
    for (const auto& o : order)
        if (attributes & o.bit)
            marks.push_back({o.letter, o.image});
    return marks;
}

} // namespace zrx
