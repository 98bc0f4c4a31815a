#pragma once
// The process-wide busy word of the browsing features. A running listing sets its bits and
// checks them at every step; clearing a bit from outside (a new listing, a root switch) cancels
// that phase at its next step.
#include <atomic>
#include <cstdint>

namespace zrx {

enum : uint32_t {
    BUSY_FOLDER_LISTING = 0x1,    // the folder tree enumerates a folder
    BUSY_TREE_INSERTION = 0x2,    // the folder tree inserts items
    BUSY_FILE_SCAN = 0x10000,     // the file list's phases
    BUSY_FILE_INSERT = 0x20000,
    BUSY_FILE_SORT = 0x40000,
    BUSY_FILE_ICONS = 0x80000,
    BUSY_FILE_PHASES = BUSY_FILE_SCAN | BUSY_FILE_INSERT | BUSY_FILE_SORT | BUSY_FILE_ICONS,
};

inline std::atomic<uint32_t>& BusyFlags()
{
    static std::atomic<uint32_t> flags{0};
    return flags;
}
inline void SetBusy(uint32_t bits) { BusyFlags().fetch_or(bits); }
inline void ClearBusy(uint32_t bits) { BusyFlags().fetch_and(~bits); }
inline bool IsBusy(uint32_t bits) { return (BusyFlags().load() & bits) != 0; }

} // namespace zrx
