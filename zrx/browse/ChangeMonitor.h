#pragma once
// The monitoring thread: one recursive directory watch on the monitored root, whose records go
// through the queueing filter into the change queue.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zrx {

struct RootRecord;

// What the monitoring thread watches. The root's path is copied on the user interface thread, so
// the thread never reads a string the user interface may replace.
struct MonitoredRoot {
    RootRecord* root = nullptr;
    std::wstring path;        // the root folder, with trailing "\"
    uint64_t generation = 0;  // counts every setting, so a failure can tell whether it is still current
};

// Filter of the watch: names of files and folders, attributes, size, last write and creation.
constexpr DWORD kWatchFilter = 0x5f;

// User interface thread (DRIVE_Select, shutdown): the root to watch, or null to stop watching. The
// pending read is cancelled at once; the thread reopens on the new root.
void SetMonitoredRoot(RootRecord* root);
RootRecord* MonitoredRootRecord();
MonitoredRoot MonitoredRootSnapshot();
// Clears the monitored root when it is still the setting `generation` (a watch that could not be
// opened); answers whether it did.
bool ClearMonitoredRootIf(uint64_t generation);

// Parses one buffer of the watch and queues its changes through the filter, with the paths made
// full from the root's; answers how many were queued.
size_t QueueNotifications(const MonitoredRoot& root, const uint8_t* data, size_t size);

// The monitoring thread's body. Ends at its next turn once `stop` is set; a pending read is
// cancelled and waited for before the buffer is given back.
void MonitorThreadBody(std::atomic<LONG>& stop, std::vector<BYTE>& buffer);

} // namespace zrx
