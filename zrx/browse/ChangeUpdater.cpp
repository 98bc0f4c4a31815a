#include "zrx/browse/ChangeUpdater.h"

#include "zrx/browse/ChangeMonitor.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/OverlayQueue.h"
#include "zrx/browse/PathCompare.h"
#include "zrx/browse/ReferenceFolders.h"
#include "zrx/core/Locks.h"

#include <mutex>

namespace zrx {
namespace {

constexpr UINT_PTR kRetryTimer = 0x5A12;  // the target was busy: offer the changes again
constexpr UINT kRetryMs = 50;

std::mutex g_guard;  // the target and the hand-over seam
std::shared_ptr<ChangeTarget> g_target;
ChangeHandOver g_handOver;
std::atomic<HWND> g_window{nullptr};
std::atomic<bool> g_announced{false};  // a WM_ZRX_CHANGES is on its way
bool g_applying = false;               // user interface thread only

std::shared_ptr<ChangeTarget> Target()
{
    std::lock_guard guard(g_guard);
    return g_target;
}

void CALLBACK RetryTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    OnChangesHandedOver(window);
}

void RequestOverlays(const ChangeEvent& event, bool inCurrent, const ApplyContext& context)
{
    const uint32_t fileFlag = event.IsFolder() ? OVERLAY_FOLDER_CHANGE : OVERLAY_FILE_CHANGE;
    if (inCurrent && event.kind != CHANGE_REMOVED)
        UPDATE_AppendOverlayUpdateToFileList(event.name, fileFlag);
    UPDATE_AppendOverlayUpdateToFolderListUpper(event.folder, nullptr);
    if (event.kind == CHANGE_MODIFIED) {
        if (auto repository = FindRepositoryFolder(ReferenceFolderNames(), context.rootPath, event.folder, event.name)) {
            UPDATE_AppendOverlayUpdateToFolderListLower(*repository, nullptr);
            UPDATE_AppendOverlayUpdateToFileListAll();
        }
    }
}

} // namespace

void SetChangeTarget(std::shared_ptr<ChangeTarget> target)
{
    std::lock_guard guard(g_guard);
    g_target = std::move(target);
}

void SetChangeWindow(HWND window) { g_window = window; }
HWND ChangeWindow() { return g_window.load(); }

void SetChangeHandOver(ChangeHandOver handOver)
{
    std::lock_guard guard(g_guard);
    g_handOver = std::move(handOver);
}

void HandOverChanges(std::vector<ChangeEvent>&& events)
{
    HandedOverChanges().Append(std::move(events));
    // One message at a time: the receiver clears the mark before it takes the changes, so what is
    // appended after that is announced again.
    if (g_announced.exchange(true))
        return;
    HWND window = g_window.load();
    if (!window || !::PostMessageW(window, WM_ZRX_CHANGES, 0, 0))
        g_announced = false;
}

void UPDATE_FileThreadBuffer(std::atomic<LONG>& stop)
{
    for (;;) {
        // Tested only here, where no lock is held.
        if (stop.exchange(0))
            return;
        if (!EventSlot(EVENT_LOOP).handle) {
            ::Sleep(100);
            continue;
        }
        WaitRecord wait;
        LockObject(EventSlot(EVENT_LOOP), L"UPDATE_FileThreadBuffer", &wait, INFINITE);
        if (stop.load())
            continue;
        // Reset before draining: a change queued from now on sets the event again.
        ResetLoopEvent();
        std::vector<ChangeEvent> events;
        {
            LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_FileThreadBuffer");
            events = PendingChanges().TakeAll();
        }
        if (events.empty())
            continue;
        ChangeHandOver handOver;
        {
            std::lock_guard guard(g_guard);
            handOver = g_handOver;
        }
        if (handOver)
            handOver(std::move(events));
        else
            HandOverChanges(std::move(events));
    }
}

ApplyContext CurrentApplyContext()
{
    MonitoredRoot monitored = MonitoredRootSnapshot();
    return ApplyContext{monitored.root, monitored.path, MonitoredCurrentFolder()};
}

ApplyResult ApplyChange(const ChangeEvent& event, ChangeTarget& target, const ApplyContext& context)
{
    if (!context.root || event.root != context.root)
        return {};  // seen in a root that was left since
    const bool inCurrent = !context.currentFolder.empty() && SameText(event.folder, context.currentFolder);
    bool changed = false;
    switch (event.kind) {
    case CHANGE_REMOVED:
        changed = target.Removed(event);
        break;
    case CHANGE_ADDED:
        changed = target.Added(event);
        break;
    case CHANGE_RENAMED:
        if (!event.oldName.empty()) {
            if (inCurrent)
                UPDATE_RenameOverlayList(kOverlayFileFlags, event.oldName, event.name);
            UPDATE_RenameOverlayList(kOverlayFolderFlags, event.folder + event.oldName, event.Path());
        }
        changed = target.Renamed(event);
        break;
    case CHANGE_MODIFIED:
        changed = target.Modified(event);
        break;
    case CHANGE_RESCAN:
        target.Rescan(event);
        changed = true;
        break;
    default:
        return {};
    }
    if (event.kind != CHANGE_RESCAN)
        RequestOverlays(event, inCurrent, context);
    OfferToChangeCallback(event);
    return {true, changed};
}

size_t ApplyChanges(const std::vector<ChangeEvent>& events, ChangeTarget& target,
                    const std::function<ApplyContext()>& context)
{
    size_t applied = 0;
    bool changed = false;
    for (const ChangeEvent& event : events) {
        // Read again for every change: applying one may pump messages, and the user may switch
        // roots or folders meanwhile.
        ApplyResult result = ApplyChange(event, target, context());
        applied += result.applied ? 1 : 0;
        changed |= result.changed;
    }
    if (changed)
        target.Changed();
    return applied;
}

LRESULT OnChangesHandedOver(HWND window)
{
    g_announced = false;
    if (g_applying)
        return 0;  // a pump inside an apply: the running loop below takes these too
    std::shared_ptr<ChangeTarget> target = Target();
    if (!target) {
        HandedOverChanges().TakeAll();
        return 0;
    }
    g_applying = true;
    for (;;) {
        if (!target->Ready()) {
            ::SetTimer(window, kRetryTimer, kRetryMs, RetryTimer);
            break;
        }
        std::vector<ChangeEvent> events = HandedOverChanges().TakeAll();
        if (events.empty())
            break;
        ApplyChanges(events, *target, CurrentApplyContext);
    }
    g_applying = false;
    return 0;
}

} // namespace zrx
