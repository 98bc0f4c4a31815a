/*
 * Turns the byte counts of a drive into the short text that shows its free space. ReadDiskSpace
 * asks Windows for the counts; MakeFreeSpaceLine reduces them to whole megabytes, formats both
 * through FormatMegabytes and adds the percentage. The size texts cut fractions off instead of
 * rounding them.
 */
#include "zrx/browse/FreeSpace.h"

#include <windows.h>

#include "common/Format.h"
#include "zrx/core/StatusText.h"

namespace zrx {
namespace {

// Thousandths of the unit: "%d" from 100, one decimal from 10, two below.
std::wstring Decimal(uint64_t thousandths)
{
    // 1500 thousandths give "1.50", 12345 give "12.3" and 123456 give "123".
    uint64_t whole = thousandths / 1000;
    if (whole >= 100)
        return Format(L"%llu", static_cast<unsigned long long>(whole));
    if (whole >= 10)
        return Format(L"%llu.%llu", static_cast<unsigned long long>(whole),
                      static_cast<unsigned long long>((thousandths / 100) % 10));
    return Format(L"%llu.%02llu", static_cast<unsigned long long>(whole),
                  static_cast<unsigned long long>((thousandths / 10) % 100));
}

} // namespace

std::wstring FormatMegabytes(uint64_t megabytes)
{
    if (megabytes < 1024)
        return Format(L"%lluMB", static_cast<unsigned long long>(megabytes));
    // Multiplying by 1000 before the division keeps the decimals: 1536 MB become 1500 thousandths,
    // shown as "1.50GB".
    if (megabytes < 1048576)
        return Decimal(megabytes * 1000 / 1024) + L"GB";
    // Megabytes times 1000 stays far inside 64 bits for any disk that can exist.
    return Decimal(megabytes / 1048576 * 1000 + (megabytes % 1048576) * 1000 / 1048576) + L"TB";
}

FreeSpaceLine MakeFreeSpaceLine(const std::wstring& freeWord, const DiskSpace& space)
{
    const uint64_t freeMb = space.freeBytes >> 20;
    const uint64_t totalMb = space.totalBytes >> 20;
    FreeSpaceLine line;
    // The shift by 20 drops everything under 1 MB, so a drive smaller than that takes this branch
    // too.
    if (totalMb == 0) {
        line.text = Format(L"%ls 0.0B(0%%)", freeWord.c_str());
        line.percent = 0;
        return line;
    }
    line.percent = FreePercent(freeMb, totalMb);
    line.text = Format(L"%ls %ls/%ls(%d%%)", freeWord.c_str(), FormatMegabytes(freeMb).c_str(),
                       FormatMegabytes(totalMb).c_str(), line.percent);
    return line;
}

std::optional<DiskSpace> ReadDiskSpace(const std::wstring& folder)
{
    if (folder.size() < 2 || folder[0] < L'A' || folder[0] > L'Z' || folder[1] != L':')
        return std::nullopt;
    const wchar_t drive[] = {folder[0], L':', 0};
    ULARGE_INTEGER available{}, total{}, free{};
    if (!::GetDiskFreeSpaceExW(drive, &available, &total, &free))
        return std::nullopt;
    return DiskSpace{available.QuadPart, total.QuadPart};
}

} // namespace zrx
