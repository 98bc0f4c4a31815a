#pragma once
// The texts of the five-part status line, apart from drawing.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zrx {

constexpr std::array<int, 5> kStatusPartEdges = {300, 500, 1000, 1100, 1200};

// free * 100 / total without overflow; 0 when total is 0.
int FreePercent(uint64_t freeBytes, uint64_t totalBytes);
constexpr bool FreeSpaceLow(int percent) { return percent <= 9; }

// Status part 0: "<Free> <free>/<total>(<p>%)" and two spaces and the file system name; the
// size texts come already formatted. With a total of 0: "<Free> 0.0B(0%)".
std::wstring FreeSpaceText(const std::wstring& freeWord, const std::wstring& freeText, const std::wstring& totalText,
                           uint64_t freeBytes, uint64_t totalBytes, const std::wstring& fileSystem);

// "1,234,567".
std::wstring ThousandsText(uint64_t value);

// Status part 1 pieces: "%d  " each.
std::wstring CountText(int count);
constexpr const wchar_t kLockedText[] = L" Locked";

// Status part 2: size ("%s Byte  ", only when there is one), date, two spaces, time, two
// spaces, extra, one space.
std::wstring EntryStatusText(std::optional<uint64_t> size, const SYSTEMTIME& time, const std::wstring& extra);

// Status part 3: one letter and attribute-list image per set attribute, in display order.
struct AttributeMark {
    wchar_t letter;
    int image;
};
std::vector<AttributeMark> AttributeMarks(DWORD attributes);
constexpr int kAttributeMarkWidth = 16;

} // namespace zrx
