/*
 * Gathers requests to refresh icon overlays in a file queue and a folder queue, merging those that
 * cover each other and letting each wait out a countdown that starts again when the request is
 * repeated. An entry that runs out moves to m_inFlight and its address goes out as an LPARAM;
 * OnOverlayDue exchanges that address for the entry and carries it out on the registered target.
 * The UPDATE_ functions and OnOverlayDue hold LOCK_OVERLAY_UPDATE while they touch the queues,
 * whereas OverlayHasEntries and OverlayTakeDue take no lock here. The target has a mutex of its
 * own.
 */
#include "zrx/browse/OverlayQueue.h"

#include "common/LongPath.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/FolderNode.h"
#include "zrx/browse/PathCompare.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/Settings.h"

#include <algorithm>
#include <mutex>

namespace zrx {
namespace {

std::mutex g_targetGuard;
std::shared_ptr<OverlayTarget> g_target;

std::unique_ptr<OverlayEntry> MakeEntry(uint32_t delay, uint32_t flags, const std::wstring& path, FolderNode* node)
{
    auto entry = std::make_unique<OverlayEntry>();
    entry->countdown = delay;
    entry->flags = flags;
    entry->path = path;
    entry->node = node;
    return entry;
}

// The fresh mark makes the next TakeDue pass leave the countdown alone, since that pass's dt can
// include time from before the restart.
void Restart(OverlayEntry& entry, uint32_t delay)
{
    entry.countdown = delay;
    entry.fresh = true;
}

// The longest folder (ending in "\\") that holds both paths, or empty.
std::wstring CommonFolder(const std::wstring& a, const std::wstring& b)
{
    // The end moves only at a shared "\", so "C:\a\b\" and "C:\a\bc\" give "C:\a\" and not
    // "C:\a\b". Paths on different drives differ at once and give an empty result.
    size_t end = 0;
    for (size_t i = 0; i < a.size() && i < b.size() && SameText(std::wstring_view(a).substr(i, 1), std::wstring_view(b).substr(i, 1));
         ++i) {
        if (a[i] == L'\\')
            end = i + 1;
    }
    return a.substr(0, end);
}

// A node counts as below itself; a null node is below nothing.
bool IsBelow(const FolderNode* node, const FolderNode* top)
{
    for (; node; node = node->parent)
        if (node == top)
            return true;
    return false;
}

// The folder's path with the new name in place of the old one, when it is or lies inside it.
bool Renamed(std::wstring& path, const std::wstring& oldPath, const std::wstring& newPath)
{
    if (SameText(path, oldPath)) {
        path = newPath;
        return true;
    }
    if (IsStrictlyInside(path, oldPath)) {
        // Needs both folder paths to end in "\": with "C:\a\" renamed to "C:\b\", the entry
        // "C:\a\x\" becomes "C:\b\x\".
        path = newPath + path.substr(oldPath.size());
        return true;
    }
    return false;
}

void RenameEntry(OverlayEntry& entry, uint32_t mask, const std::wstring& oldName, const std::wstring& newName,
                 const std::wstring& oldFolder, const std::wstring& newFolder)
{
    // The mask picks which kinds of entry follow the rename. A file entry must match the old name
    // in full, while a folder entry also follows when it lies inside. An entry whose flags were
    // cleared matches neither branch.
    if (entry.flags & mask & kOverlayFileFlags) {
        if (SameText(entry.path, oldName))
            entry.path = newName;
    } else if (entry.flags & mask & kOverlayFolderFlags) {
        Renamed(entry.path, oldFolder, newFolder);
    }
}

uint32_t Delay()
{
    const std::int32_t delay = Settings().delaytime;
    // A negative setting counts as no delay; cast directly, -1 would become a wait of 4294967295.
    return delay > 0 ? static_cast<uint32_t>(delay) : 0;
}

bool OverlaysOn() { return Settings().use != 0; }

} // namespace

void OverlayQueues::AddFile(const std::wstring& name, uint32_t flag, uint32_t delay)
{
    // A waiting all-files entry already covers this name, so it is only put off again and nothing
    // is added.
    for (auto& entry : m_files) {
        if (entry->flags & OVERLAY_ALL_FILES) {
            Restart(*entry, delay);
            return;
        }
    }
    for (auto& entry : m_files) {
        if (SameText(entry->path, name)) {
            entry->flags |= flag;
            Restart(*entry, delay);
            return;
        }
    }
    // A full queue collapses into one entry for the whole list, which keeps a burst of changes
    // from growing it further.
    if (m_files.size() >= kMaxOverlayEntries) {
        AddAllFiles(delay);
        return;
    }
    m_files.push_back(MakeEntry(delay, flag, name, nullptr));
}

void OverlayQueues::AddAllFiles(uint32_t delay)
{
    // The single entry replaces the separate ones; those already in flight are left to arrive.
    m_files.clear();
    m_files.push_back(MakeEntry(delay, OVERLAY_ALL_FILES, {}, nullptr));
}

void OverlayQueues::AddSubtree(const std::wstring& path, FolderNode* node, uint32_t delay)
{
    // A waiting subtree request further up covers this folder: with "C:\a\" queued, a request for
    // "C:\a\x\" only restarts it. The same folder is left to the next loop, as its entry may not
    // carry the subtree flag yet.
    for (auto& entry : m_folders) {
        if ((entry->flags & OVERLAY_SUBTREE) && IsStrictlyInside(path, entry->path)) {
            Restart(*entry, delay);
            return;
        }
    }
    for (auto& entry : m_folders) {
        if (SameText(entry->path, path)) {
            entry->flags |= OVERLAY_SUBTREE;
            Restart(*entry, delay);
            // A node already known is kept; only a missing one is filled in.
            if (!entry->node)
                entry->node = node;
            return;
        }
    }
    AppendFolder(path, OVERLAY_SUBTREE, node, delay);
}

void OverlayQueues::AddAncestors(const std::wstring& path, FolderNode* node, uint32_t delay)
{
    // Here the deeper folder wins, the reverse of AddSubtree: a waiting ancestors request further
    // up gives way to this one. Its entry goes only if no flag is left, so one that also asks for
    // its subtree stays for that.
    std::erase_if(m_folders, [&](std::unique_ptr<OverlayEntry>& entry) {
        if (!(entry->flags & OVERLAY_ANCESTORS) || !IsStrictlyInside(path, entry->path))
            return false;
        entry->flags &= ~OVERLAY_ANCESTORS;
        return entry->flags == 0;
    });
    for (auto& entry : m_folders) {
        if (SameText(entry->path, path)) {
            entry->flags |= OVERLAY_ANCESTORS;
            Restart(*entry, delay);
            if (!entry->node)
                entry->node = node;
            return;
        }
    }
    AppendFolder(path, OVERLAY_ANCESTORS, node, delay);
}

void OverlayQueues::AppendFolder(const std::wstring& path, uint32_t flag, FolderNode* node, uint32_t delay)
{
    if (m_folders.size() < kMaxOverlayEntries) {
        m_folders.push_back(MakeEntry(delay, flag, path, node));
        return;
    }
    std::wstring common = path;
    // The new path and all waiting ones shrink to the folder they share: "C:\a\b\", "C:\a\c\" and
    // "C:\a\d\" become "C:\a\". That entry gets every folder flag, because the merged requests may
    // have asked for different ones, and no node, because none was given for the shared folder.
    for (const auto& entry : m_folders)
        common = CommonFolder(common, entry->path);
    // With paths on different drives the queue grows past the limit, so that no request is lost.
    if (common.empty()) {
        m_folders.push_back(MakeEntry(delay, flag, path, node));  // nothing holds them all
        return;
    }
    m_folders.clear();
    m_folders.push_back(MakeEntry(delay, kOverlayFolderFlags, common, nullptr));
}

// Call this while the node and those below it still exist, since the check follows the parent
// pointers of the queued nodes. Entries without a node are not touched.
void OverlayQueues::EraseFolderNode(const FolderNode* node)
{
    if (!node)
        return;
    std::erase_if(m_folders, [&](const std::unique_ptr<OverlayEntry>& entry) { return IsBelow(entry->node, node); });
    // An entry on its way to the window does nothing when it arrives.
    for (auto& entry : m_inFlight) {
        if ((entry->flags & kOverlayFolderFlags) && IsBelow(entry->node, node)) {
            // Clearing the flags leaves the entry in place, so its address cannot be given to a
            // new entry while the old value is still under way.
            entry->flags = 0;
            entry->node = nullptr;
        }
    }
}

void OverlayQueues::EraseFiles()
{
    m_files.clear();
    for (auto& entry : m_inFlight)
        if (!(entry->flags & kOverlayFolderFlags))
            entry->flags = 0;
}

void OverlayQueues::Rename(uint32_t mask, const std::wstring& oldPath, const std::wstring& newPath)
{
    // Folder entries are stored with a trailing "\" and file names are compared as given, so both
    // forms of the paths are passed on.
    const std::wstring oldFolder = WithTrailingSlash(oldPath);
    const std::wstring newFolder = WithTrailingSlash(newPath);
    for (auto* queue : {&m_files, &m_folders, &m_inFlight})
        for (auto& entry : *queue)
            RenameEntry(*entry, mask, oldPath, newPath, oldFolder, newFolder);
}

void OverlayQueues::TakeDue(uint64_t dt, std::vector<LPARAM>& due)
{
    for (auto* queue : {&m_files, &m_folders}) {
        // Walking from the back lets an entry be erased without shifting those still to be looked
        // at. Due entries therefore come out last first within each queue.
        for (size_t i = queue->size(); i-- > 0;) {
            OverlayEntry& entry = *(*queue)[i];
            if (entry.fresh) {
                entry.fresh = false;
                continue;
            }
            if (!CountdownRunsOut(entry.countdown, dt))
                continue;
            // Moving the unique_ptr does not move the entry itself, so this address still
            // identifies it in m_inFlight.
            due.push_back(reinterpret_cast<LPARAM>((*queue)[i].get()));
            m_inFlight.push_back(std::move((*queue)[i]));
            queue->erase(queue->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// The value is only compared with known addresses and never followed, so one that was already
// taken or cleared gives null.
std::unique_ptr<OverlayEntry> OverlayQueues::TakeInFlight(LPARAM entry)
{
    auto found = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                              [&](const std::unique_ptr<OverlayEntry>& e) { return reinterpret_cast<LPARAM>(e.get()) == entry; });
    if (found == m_inFlight.end())
        return nullptr;
    std::unique_ptr<OverlayEntry> taken = std::move(*found);
    m_inFlight.erase(found);
    return taken;
}

void OverlayQueues::Clear()
{
    m_files.clear();
    m_folders.clear();
    // Values already sent out then find no entry in TakeInFlight.
    m_inFlight.clear();
}

OverlayQueues& ProgramOverlayQueues()
{
    static OverlayQueues queues;
    return queues;
}

bool UPDATE_AppendOverlayUpdateToFileList(const std::wstring& name, uint32_t flag)
{
    if (!OverlaysOn() || name.empty())
        return false;
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_AppendOverlayUpdateToFileList");
    // A flag without any file bit becomes a plain change; an entry with no flags would do nothing
    // when carried out.
    const uint32_t kind = flag & kOverlayFileFlags;
    ProgramOverlayQueues().AddFile(name, kind ? kind : OVERLAY_FILE_CHANGE, Delay());
    return true;
}

bool UPDATE_AppendOverlayUpdateToFileListAll()
{
    if (!OverlaysOn())
        return false;
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_AppendOverlayUpdateToFileListAll");
    ProgramOverlayQueues().AddAllFiles(Delay());
    return true;
}

bool UPDATE_AppendOverlayUpdateToFolderListUpper(const std::wstring& folder, FolderNode* node)
{
    if (!OverlaysOn() || folder.empty())
        return false;
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_AppendOverlayUpdateToFolderListUpper");
    // The trailing "\" is the form that CommonFolder cuts at and Rename compares with.
    ProgramOverlayQueues().AddAncestors(WithTrailingSlash(folder), node, Delay());
    return true;
}

bool UPDATE_AppendOverlayUpdateToFolderListLower(const std::wstring& folder, FolderNode* node)
{
    if (!OverlaysOn() || folder.empty())
        return false;
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_AppendOverlayUpdateToFolderListLower");
    ProgramOverlayQueues().AddSubtree(WithTrailingSlash(folder), node, Delay());
    return true;
}

void UPDATE_EraseOverlayFolderList(const FolderNode* node)
{
    // Erasing works even with overlays switched off, since entries queued earlier may still hold
    // the node.
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_EraseOverlayFolderList");
    ProgramOverlayQueues().EraseFolderNode(node);
}

void UPDATE_EraseOverlayFileList()
{
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_EraseOverlayFileList");
    ProgramOverlayQueues().EraseFiles();
}

void UPDATE_RenameOverlayList(uint32_t mask, const std::wstring& oldPath, const std::wstring& newPath)
{
    LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"UPDATE_RenameOverlayList");
    ProgramOverlayQueues().Rename(mask, oldPath, newPath);
}

bool OverlayHasEntries() { return ProgramOverlayQueues().HasEntries(); }

void OverlayTakeDue(uint64_t dt, std::vector<LPARAM>& due) { ProgramOverlayQueues().TakeDue(dt, due); }

void SetOverlayTarget(std::shared_ptr<OverlayTarget> target)
{
    std::lock_guard guard(g_targetGuard);
    g_target = std::move(target);
}

void CarryOutOverlayEntry(const OverlayEntry& entry, OverlayTarget& target, const std::wstring& currentFolder)
{
    // An entry whose flags were cleared in flight passes all three tests and does nothing.
    if (entry.flags & OVERLAY_ALL_FILES) {
        target.RefreshAllListEntries();
    } else if (entry.flags & kOverlayFileFlags) {
        target.RefreshListEntry(entry.path);
    } else if (entry.flags & kOverlayFolderFlags) {
        // A folder inside the one on view shows in the list as the child that holds it.
        const std::wstring current = currentFolder.empty() ? currentFolder : WithTrailingSlash(currentFolder);
        if (IsStrictlyInside(entry.path, current)) {
            // With "C:\a\" on view and "C:\a\b\c\" due, the search from index 5 finds the "\" at
            // 6, so the list entry "b" is refreshed.
            size_t end = entry.path.find(L'\\', current.size());
            target.RefreshListEntry(entry.path.substr(current.size(), end == std::wstring::npos ? end : end - current.size()));
        }
        target.RefreshFolder(entry.path, entry.node, entry.flags & kOverlayFolderFlags);
    }
}

LRESULT OnOverlayDue(LPARAM due)
{
    std::unique_ptr<OverlayEntry> entry;
    {
        // The lock covers only the taking of the entry, so the refresh itself runs without it and
        // other threads can go on queueing.
        LockScope lock(MutexSlot(LOCK_OVERLAY_UPDATE), L"OnOverlayDue");
        entry = ProgramOverlayQueues().TakeInFlight(due);
    }
    std::shared_ptr<OverlayTarget> target;
    {
        std::lock_guard guard(g_targetGuard);
        // The copied shared_ptr keeps the target alive through the refresh even if
        // SetOverlayTarget replaces it meanwhile.
        target = g_target;
    }
    // Without a target the request is dropped: the entry has left the queues and is freed on
    // return.
    if (entry && target)
        CarryOutOverlayEntry(*entry, *target, MonitoredCurrentFolder());
    return 0;
}

} // namespace zrx
