#pragma once
// What folder nodes and file entries show of a file system entry: its time record and its
// attribute letters.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

namespace zrx {

// The last write, as local calendar time and as texts.
struct TimeRecord {
    SYSTEMTIME local{};         // local calendar time of the last write
    uint64_t fileTime = 0;      // the raw 64-bit file time
    wchar_t date[16] = {};      // "%04d/%02d/%02d"
    wchar_t time[8] = {};       // "%02d:%02d"

    bool operator==(const TimeRecord& other) const { return fileTime == other.fileTime; }
};

// Converts the raw file time to local time and formats both texts. A time the system cannot
// convert gives empty texts.
TimeRecord MakeTimeRecord(uint64_t fileTime);

// "______" with 'S', 'H', 'R', 'A' at positions 1 to 4 for system, hidden, read-only, archive.
using AttributeLetters = std::array<wchar_t, 7>;
AttributeLetters MakeAttributeLetters(DWORD attributes);

// Size texts with a comma before every group of three digits are ThousandsText (StatusText.h).

} // namespace zrx
