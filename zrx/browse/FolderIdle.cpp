/*
 * Refreshes the look of folder nodes, either one node per background step or at once for visible
 * items. A step fetches the cursor's node through a sent message, computes the facts on the loop
 * thread, and sends them back to be applied before the cursor advances. The cursor lives in the
 * root record, one per view; FolderInitIdle, FolderSetIdle and FolderCancelIdle replace it under
 * the view's idle lock and set g_active to match. A host window has to be registered before the
 * job reports work.
 */
#include "zrx/browse/FolderIdle.h"

#include <atomic>

#include "common/LongPath.h"
#include "zrx/browse/FolderCutMarks.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/Icons.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"
#include "zrx/core/Settings.h"

namespace zrx {
namespace {

constexpr WPARAM kIdleFetch = 1;
constexpr WPARAM kIdleApply = 2;

FolderIdleServices g_services;
// Hosts and active flags are atomic because hasWork reads them without taking the idle lock, while
// the message handler changes the flag on the window's thread.
std::atomic<HWND> g_hosts[kFolderViews];
std::atomic<bool> g_active[kFolderViews];

bool ValidView(int view) { return view >= 0 && view < kFolderViews; }

LockRecord& IdleLock(int view) { return MutexSlot(view == 0 ? LOCK_FOLDER_IDLE0 : LOCK_FOLDER_IDLE1); }

// What travels between the loop thread and the user interface thread in one step.
struct IdleExchange {
    int view = 0;
    FolderNode* node = nullptr;  // the cursor's node at the fetch
    std::wstring path;
    bool locked = false;
    bool refresh = false;        // not yet ATTR_CHECKED
    FolderFacts facts;
};

// Null when the view shows no root, so both message branches have to check it.
FolderIdleCursor* CursorOf(int view)
{
    RootRecord* root = FolderViewRoot(view);
    return root ? &root->idle[view] : nullptr;
}

void RefreshItems(FolderNode& node)
{
    for (int v = 0; v < kFolderViews; ++v) {
        HWND tree = FolderTreeWindow(v);
        if (!tree || !node.treeItem[v])
            continue;
        TVITEMW tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        tv.hItem = node.treeItem[v];
        tv.iImage = node.image;
        tv.iSelectedImage = node.image;
        // The item state holds the overlay as a four-bit number, hence the mask; 0 clears the
        // overlay.
        tv.state = INDEXTOOVERLAYMASK(static_cast<UINT>(node.overlay) & 0xF);
        tv.stateMask = TVIS_OVERLAYMASK;
        ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        RECT rect{};
        if (FolderItemRect(tree, node.treeItem[v], false, rect))
            ::InvalidateRect(tree, &rect, FALSE);
    }
}

} // namespace

FolderIdleServices& IdleServices()
{
    // An empty isShared stands for services that are not set up, and the call then fills in all
    // four. Fakes that leave isShared empty would be replaced here.
    if (!g_services.isShared)
        ResetIdleServices();
    return g_services;
}

void ResetIdleServices()
{
    g_services.isShared = [](const std::wstring& folder) { return AppSharedFolders().IsShared(folder); };
    g_services.overlaysEnabled = [] { return Settings().use != 0; };
    g_services.overlayIndex = [](const std::wstring& folder) {
        ShellFileInfo info;
        if (!GetShellFileInfo(WithoutTrailingSlash(folder), FILE_ATTRIBUTE_DIRECTORY, false, false, true, false, info))
            return 0;
        return info.overlayIndex;
    };
    g_services.cutMark = [](const std::wstring& folder) -> std::optional<bool> { return IsCutFolder(folder); };
}

FolderFacts ComputeFolderFacts(const std::wstring& path, bool locked, int view, const FolderIdleServices& services)
{
    FolderFacts facts;
    // Locked wins over shared, and a locked folder is not asked about sharing at all.
    facts.image = locked ? kImageLockedFolder
                         : (services.isShared && services.isShared(path)) ? kImageSharedFolder : kImageFolder;
    if (services.overlaysEnabled && services.overlaysEnabled() && services.overlayIndex)
        facts.overlay = services.overlayIndex(path);
    // Only view 0 asks for the cut state. Elsewhere the optional stays empty, and ApplyFolderFacts
    // then leaves the node's mark alone.
    if (view == 0 && services.cutMark)
        facts.cut = services.cutMark(path);
    return facts;
}

bool ApplyFolderFacts(FolderNode& node, const FolderFacts& facts)
{
    bool changed = false;
    // The root item always shows the root's own picture.
    if (!(node.attributes & ATTR_ROOT) && node.image != facts.image) {
        node.image = facts.image;
        changed = true;
    }
    if (node.overlay != facts.overlay) {
        node.overlay = facts.overlay;
        changed = true;
    }
    if (facts.cut && node.cutMark != *facts.cut) {
        node.cutMark = *facts.cut;
        changed = true;
    }
    // Set even when nothing changed, so that a later walk passes the node without asking the
    // system again.
    node.attributes |= ATTR_CHECKED;
    return changed;
}

void AdvanceIdleCursor(FolderIdleCursor& cursor)
{
    FolderNode* node = cursor.current;
    if (!node)
        return;
    if (!node->children.empty()) {
        cursor.current = node->children.front().node.get();
        cursor.path = WithTrailingSlash(cursor.path) + cursor.current->name + L"\\";
        return;
    }
    MoveIdleCursorPast(cursor, *node);
}

bool FolderIdleStepHere(FolderIdleCursor& cursor, int view, const FolderIdleServices& services, FolderTreeSink* sink)
{
    FolderNode* node = cursor.current;
    if (!node)
        return false;
    if (!(node->attributes & ATTR_CHECKED)) {
        FolderFacts facts = ComputeFolderFacts(cursor.path, (node->attributes & ATTR_LOCKED) != 0, view, services);
        if (ApplyFolderFacts(*node, facts) && sink)
            sink->RefreshItem(*node);
    }
    AdvanceIdleCursor(cursor);
    return true;
}

void FolderInitIdle(RootRecord& root, int view)
{
    if (!ValidView(view))
        return;
    LockScope lock(IdleLock(view), L"FOLDER_InitIdle");
    // Start and current node are both the root's, so the walk covers the whole tree. A root
    // without a node leaves the view inactive.
    root.idle[view] = FolderIdleCursor{root.rootNode.get(), root.rootNode.get(), WithTrailingSlash(root.path)};
    g_active[view] = root.rootNode != nullptr;
}

void FolderSetIdle(RootRecord& root, int view, const std::wstring& path, FolderNode* start, FolderNode* current)
{
    if (!ValidView(view))
        return;
    LockScope lock(IdleLock(view), L"FOLDER_SetIdle");
    // The path names the current node: a start with its first child has the child's name added.
    std::wstring at = WithTrailingSlash(path);
    if (current && current != start && current->parent == start)
        at += current->name + L"\\";
    root.idle[view] = FolderIdleCursor{start, current, at};
    g_active[view] = current != nullptr;
}

void FolderCancelIdle(RootRecord& root, int view)
{
    if (!ValidView(view))
        return;
    LockScope lock(IdleLock(view), L"FOLDER_CancelIdle");
    root.idle[view] = FolderIdleCursor{};
    g_active[view] = false;
}

void SetFolderIdleHost(int view, HWND host)
{
    if (ValidView(view))
        g_hosts[view] = host;
}

IdleJob MakeFolderIdleJob(int view)
{
    IdleJob job;
    job.hasWork = [view] { return g_active[view].load() && g_hosts[view].load() != nullptr; };
    job.step = [view] {
        HWND host = g_hosts[view].load();
        if (!host)
            return false;
        IdleExchange exchange;
        exchange.view = view;
        // Sent, not posted: the call returns only after the window's thread has handled it, so the
        // exchange on this stack stays valid and comes back filled. An answer of 0 means there is
        // no node to work on.
        if (!::SendMessageW(host, WM_ZRX_FOLDER_IDLE, kIdleFetch, reinterpret_cast<LPARAM>(&exchange)))
            return false;
        // The slow questions (the shell's overlay) are asked here, away from the window.
        if (exchange.refresh)
            exchange.facts = ComputeFolderFacts(exchange.path, exchange.locked, view, IdleServices());
        ::SendMessageW(host, WM_ZRX_FOLDER_IDLE, kIdleApply, reinterpret_cast<LPARAM>(&exchange));
        return true;
    };
    return job;
}

LRESULT HandleFolderIdleMessage(WPARAM wParam, LPARAM lParam)
{
    auto* exchange = reinterpret_cast<IdleExchange*>(lParam);
    if (!exchange || !ValidView(exchange->view))
        return 0;
    // The loop thread holds the view's idle lock for the whole step: the cursor is ours here.
    FolderIdleCursor* cursor = CursorOf(exchange->view);
    if (wParam == kIdleFetch) {
        if (!cursor || !cursor->current) {
            g_active[exchange->view] = false;
            return 0;
        }
        exchange->node = cursor->current;
        exchange->path = cursor->path;
        exchange->locked = (cursor->current->attributes & ATTR_LOCKED) != 0;
        exchange->refresh = !(cursor->current->attributes & ATTR_CHECKED);
        return 1;
    }
    if (wParam == kIdleApply) {
        // A cursor that stands on another node than at the fetch makes the facts stale. They are
        // dropped and the cursor is not advanced, so the next step fetches the node it stands on
        // now.
        if (!cursor || cursor->current != exchange->node || !exchange->node)
            return 0;
        if (exchange->refresh && ApplyFolderFacts(*exchange->node, exchange->facts))
            RefreshItems(*exchange->node);
        AdvanceIdleCursor(*cursor);
        g_active[exchange->view] = cursor->current != nullptr;
        return 1;
    }
    return 0;
}

void RefreshVisibleFolderNodes()
{
    HWND tree = FolderTreeWindow(kMainTreeView);
    RootRecord* root = CurrentRoot();
    if (!tree || !root)
        return;
    LockScope lock(IdleLock(kMainTreeView), L"_DRIVER_CheckVisibleOptionIcon");
    RECT client{};
    ::GetClientRect(tree, &client);
    for (HTREEITEM item = TreeView_GetFirstVisible(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        RECT rect{};
        // Items come from top to bottom, so the first one that starts at or below the lower edge
        // ends the loop. Nodes already checked cost no system call.
        if (!FolderItemRect(tree, item, false, rect) || rect.top >= client.bottom)
            break;
        TVITEMW tv{};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) || !tv.lParam)
            continue;
        FolderNode& node = *reinterpret_cast<FolderNode*>(tv.lParam);
        if (!(node.attributes & ATTR_CHECKED))
            RefreshFolderNodeLook(node, FolderNodePath(root->path, &node), kMainTreeView);
    }
}

bool RefreshFolderNodeLook(FolderNode& node, const std::wstring& path, int view)
{
    // The locked state is taken from the node, not tested anew; only the passes over the disk
    // change it.
    FolderFacts facts = ComputeFolderFacts(path, (node.attributes & ATTR_LOCKED) != 0, view, IdleServices());
    if (!ApplyFolderFacts(node, facts))
        return false;
    RefreshItems(node);
    return true;
}

} // namespace zrx
