#pragma once
// The change queue between the monitoring thread and the file update thread, the queueing filter,
// the one-shot callback and the current folder the filter compares with.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zrx/browse/ChangeEvent.h"

namespace zrx {

// A first-in first-out list of changes with its own guard. When more changes wait than the limit,
// they give way to one rescan: reading the folder again is cheaper than applying them one by one,
// and the memory stays bounded however long the user interface thread is busy. A rescan that
// waits already covers every change before the next one, so a second is not queued.
class ChangeQueue {
public:
    static constexpr size_t kDefaultLimit = 50000;
    explicit ChangeQueue(size_t limit = kDefaultLimit) : m_limit(limit) {}

    void Push(ChangeEvent event);
    void Append(std::vector<ChangeEvent>&& events);
    std::vector<ChangeEvent> TakeAll();
    void Clear();
    size_t Size() const;

private:
    void PushLocked(ChangeEvent&& event);

    mutable std::mutex m_guard;
    std::vector<ChangeEvent> m_events;
    size_t m_limit;
    bool m_rescanWaiting = false;
};

// The change queue the monitoring thread fills and the file update thread drains.
ChangeQueue& PendingChanges();
// What the file update thread took out and the user interface thread has not applied yet.
ChangeQueue& HandedOverChanges();
// Changes queued or handed over and not yet applied (the gauge's first activity bit).
bool ChangesWaiting();

// The folder on view, as the monitoring thread sees it: the user interface thread sets it on every
// folder change, the filter reads a copy taken under a guard.
void SetMonitoredCurrentFolder(const std::wstring& folder);
std::wstring MonitoredCurrentFolder();

// The queueing filter (monitoring thread): a removal is queued unless its folder lies below the
// current folder; any other change only while the item still exists, a file only in the current
// folder, a folder wherever it is, with the item's attributes (ATTR_LOCKED for a folder that
// cannot be listed), size and last-write time. A rename whose new name is already gone again
// queues the removal of the old name: the old name is gone for certain. Answers whether a change
// was queued. Takes "MonBuffer" only to queue.
bool UPDATE_SetFileThreadBuffer(RootRecord* root, uint32_t kind, const std::wstring& folder, const std::wstring& name,
                                const std::wstring& oldName);
// Changes of the root were lost: queue one rescan.
bool QueueRescan(RootRecord* root);
// Empties the change queue and what was handed over (root switch, shutdown).
void UPDATE_ReleaseFileThreadBuffer();

// The one-shot callback: offered every applied change of its kind, cleared once it answers true.
// An empty function or kind 0 clears it.
using ChangeCallback = std::function<bool(const ChangeEvent& event)>;
void UPDATE_SetCallbackThreadBuffer(uint32_t kind, ChangeCallback callback);
void ClearChangeCallback();
// User interface thread. The callback runs without "MonBuffer" held (it may select an entry and
// pump messages); one replaced meanwhile is not cleared by the old one's answer.
void OfferToChangeCallback(const ChangeEvent& event);
bool ChangeCallbackSet();

} // namespace zrx
