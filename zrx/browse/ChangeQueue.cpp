/*
 * Decides which changes seen on disk are worth queueing and holds them until the user interface
 * thread applies them. The filter compares each change with the folder on view and the disk, then
 * pushes it into PendingChanges; the update thread moves batches on to HandedOverChanges. Each
 * queue has its own guard, while "MonBuffer" is taken outside it for queueing and releasing and
 * also protects the one-shot callback hook. The folder on view has a separate guard, so reading it
 * never waits for the queue.
 */
#include "zrx/browse/ChangeQueue.h"

#include "common/LongPath.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/PathCompare.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"

namespace zrx {
namespace {

std::mutex g_currentGuard;
std::wstring g_currentFolder;

struct CallbackHook {
    uint32_t kind = 0;
    ChangeCallback function;
    uint64_t generation = 0;  // tells a replaced hook from the one that was offered a change
};
CallbackHook g_hook;  // under "MonBuffer"

// Folders end in "\"; no folder stays empty.
std::wstring FolderForm(const std::wstring& folder) { return folder.empty() ? folder : WithTrailingSlash(folder); }

// Answers true on every call, so the filter can return its result directly as "a change was
// queued".
bool Queue(ChangeEvent&& event)
{
    LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_SetFileThreadBuffer");
    PendingChanges().Push(std::move(event));
    return true;
}

} // namespace

// The caller holds m_guard. With a limit of 3 and three changes waiting, a fourth empties the list
// and leaves one rescan carrying the fourth's root; the fourth itself is not stored. A rescan is
// appended even at the limit, so the list can briefly hold one entry more than m_limit.
void ChangeQueue::PushLocked(ChangeEvent&& event)
{
    if (event.kind == CHANGE_RESCAN) {
        if (m_rescanWaiting)
            return;
        m_rescanWaiting = true;
    } else if (m_events.size() >= m_limit) {
        // Too many to apply one by one: one rescan stands for all of them.
        ChangeEvent rescan;
        rescan.root = event.root;
        rescan.kind = CHANGE_RESCAN;
        m_events.clear();
        m_events.push_back(std::move(rescan));
        m_rescanWaiting = true;
        return;
    }
    m_events.push_back(std::move(event));
}

void ChangeQueue::Push(ChangeEvent event)
{
    std::lock_guard guard(m_guard);
    PushLocked(std::move(event));
}

void ChangeQueue::Append(std::vector<ChangeEvent>&& events)
{
    // One guard spans the whole batch, so a concurrent TakeAll gets all of it or nothing. The
    // limit still applies event by event.
    std::lock_guard guard(m_guard);
    for (ChangeEvent& event : events)
        PushLocked(std::move(event));
    events.clear();
}

std::vector<ChangeEvent> ChangeQueue::TakeAll()
{
    std::lock_guard guard(m_guard);
    std::vector<ChangeEvent> taken;
    taken.swap(m_events);
    // Must fall together with the list: left set, it would make PushLocked drop every later
    // rescan.
    m_rescanWaiting = false;
    return taken;
}

void ChangeQueue::Clear()
{
    std::lock_guard guard(m_guard);
    m_events.clear();
    m_rescanWaiting = false;
}

size_t ChangeQueue::Size() const
{
    std::lock_guard guard(m_guard);
    return m_events.size();
}

ChangeQueue& PendingChanges()
{
    static ChangeQueue queue;
    return queue;
}

ChangeQueue& HandedOverChanges()
{
    static ChangeQueue queue;
    return queue;
}

bool ChangesWaiting() { return PendingChanges().Size() + HandedOverChanges().Size() > 0; }

void SetMonitoredCurrentFolder(const std::wstring& folder)
{
    // The copy is built before the guard is taken and, after the swap, frees the old string once
    // the guard is released, so the lock covers only the swap.
    std::wstring copy = FolderForm(folder);
    std::lock_guard guard(g_currentGuard);
    g_currentFolder.swap(copy);
}

std::wstring MonitoredCurrentFolder()
{
    std::lock_guard guard(g_currentGuard);
    return g_currentFolder;
}

bool UPDATE_SetFileThreadBuffer(RootRecord* root, uint32_t kind, const std::wstring& folder, const std::wstring& name,
                                const std::wstring& oldName)
{
    ChangeEvent event;
    event.root = root;
    event.kind = kind;
    event.folder = FolderForm(folder);
    event.name = name;
    if (kind == CHANGE_RENAMED)
        event.oldName = oldName;
    const std::wstring current = MonitoredCurrentFolder();

    // Removals are settled before the disk is examined, because the item is already gone and the
    // lookup below would reject them.
    if (kind == CHANGE_REMOVED) {
        // Below the folder on view nothing is shown but the tree, and a removed folder's own
        // removal reaches the tree through the level above.
        if (!current.empty() && event.folder.size() > current.size() && event.folder.starts_with(current))
            return false;
        return Queue(std::move(event));
    }

    FindRecord record;
    if (!Lister().Examine(event.Path(), record)) {
        // Recurses only once: CHANGE_REMOVED takes the branch above, which never gets here. The
        // old name still has to pass that branch's folder test.
        if (kind == CHANGE_RENAMED && !oldName.empty())
            return UPDATE_SetFileThreadBuffer(root, CHANGE_REMOVED, event.folder, oldName, {});
        return false;
    }
    const bool isFolder = (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder && !SameText(event.folder, current))
        return false;
    event.attributes = record.attributes;
    if (isFolder && !Lister().CanList(event.Path()))
        event.attributes |= ATTR_LOCKED;
    event.size = record.size;
    event.lastWrite = record.lastWrite;
    return Queue(std::move(event));
}

bool QueueRescan(RootRecord* root)
{
    ChangeEvent event;
    event.root = root;
    event.kind = CHANGE_RESCAN;
    return Queue(std::move(event));
}

void UPDATE_ReleaseFileThreadBuffer()
{
    LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_ReleaseFileThreadBuffer");
    PendingChanges().Clear();
    HandedOverChanges().Clear();
}

void UPDATE_SetCallbackThreadBuffer(uint32_t kind, ChangeCallback callback)
{
    LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_SetCallbackThreadBuffer");
    const uint64_t generation = g_hook.generation + 1;
    // A missing function or kind 0 gives an empty hook. The generation counts on even then, so an
    // offer already running can tell that its hook was replaced or cleared.
    g_hook = callback && kind ? CallbackHook{kind, std::move(callback), generation} : CallbackHook{0, {}, generation};
}

void ClearChangeCallback() { UPDATE_SetCallbackThreadBuffer(0, {}); }

// Works on a copy of the hook so the lock can be released during the call; state the function
// holds by value therefore changes only in that copy. If the hook of generation 7 installs another
// while running, the stored generation becomes 8, and its own true answer no longer matches and
// leaves the new hook alone.
void OfferToChangeCallback(const ChangeEvent& event)
{
    CallbackHook offered;
    {
        LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_FileThreadBuffer");
        if (!g_hook.function || g_hook.kind != event.kind)
            return;
        offered = g_hook;
    }
    if (!offered.function(event))
        return;
    LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_FileThreadBuffer");
    if (g_hook.generation == offered.generation)
        g_hook = CallbackHook{0, {}, offered.generation + 1};
}

bool ChangeCallbackSet()
{
    LockScope lock(MutexSlot(LOCK_MON_BUFFER), L"UPDATE_FileThreadBuffer");
    return static_cast<bool>(g_hook.function);
}

} // namespace zrx
