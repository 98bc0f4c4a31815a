#pragma once
// The free space of the current drive as the status line and the root buttons' tips show it,
// and the short size texts. All in 64-bit arithmetic: drives of any size give right texts.
#include <cstdint>
#include <optional>
#include <string>

namespace zrx {

// "%dMB" below 1024 MB, then gigabytes and terabytes with two, one or no decimals.
std::wstring FormatMegabytes(uint64_t megabytes);

struct DiskSpace {
    uint64_t freeBytes = 0;   // available to the user
    uint64_t totalBytes = 0;
};

// "<Free> <free>/<total>(<p>%)", or "<Free> 0.0B(0%)" when the total is 0; with the percentage.
struct FreeSpaceLine {
    std::wstring text;
    int percent = 0;
};
FreeSpaceLine MakeFreeSpaceLine(const std::wstring& freeWord, const DiskSpace& space);

// The sizes of the drive of a folder: only an upper-case letter and ":" count (A: to Z:);
// anything else (a network path, a lower-case letter) has no sizes.
std::optional<DiskSpace> ReadDiskSpace(const std::wstring& folder);

} // namespace zrx
