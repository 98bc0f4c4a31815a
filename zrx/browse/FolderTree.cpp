/*
 * Keeps the tree views in step with the folder model and turns what the user does in them into
 * listings and hand-offs to the file list. Items carry FolderNode pointers and nodes carry their
 * item handle for each view, so both sides are updated together, mostly through TreeSink. Long
 * passes pump messages, so they compare their generation with g_generation and give up once a
 * newer listing has started. An expansion goes through OnExpanding, which lists and locks redraw,
 * and OnExpanded, which refreshes and unlocks. A new selection in view 0 goes through HandOff.
 */
#include "zrx/browse/FolderTree.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "common/LongPath.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/BusyFlags.h"
#include "zrx/browse/FolderIdle.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/WaitCursor.h"

namespace zrx {
namespace {

constexpr uint64_t kPumpEveryMs = 30;

struct ViewState {
    HWND tree = nullptr;
    // Nesting depth of the redraw lock; drawing is switched only when it leaves or returns to
    // zero.
    int redraw = 0;
    int setup = 0;                // a setup or programmatic expansion is running
    RootRecord* root = nullptr;   // view 1 only; view 0 shows the current root
    FolderNode* fresh = nullptr;  // listed by the expansion that is running: its children need no second look
};

ViewState g_views[kFolderViews];
// Goes up with each StartListing. A pass that holds an older number knows it has been replaced.
uint64_t g_generation = 0;
int g_quiet = 0;        // the selection hand-off is held back (the tree is being rebuilt)
int g_driving = 0;      // an expansion of ours runs: the tree's own notifications of it are passed over
int g_synchronous = 0;  // the hand-off lists at once instead of posting
int g_running = 0;      // listings, set-ups and reconciles running (they pump messages)
HWND g_settleTarget = nullptr;

// The redraw lock and busy pointer of an expansion that started.
struct PendingExpansion {
    bool active = false;
    const FolderNode* node = nullptr;
    int view = 0;
};
// There is a single slot for both views, so OnExpanding releases an unfinished expansion before it
// fills the slot.
PendingExpansion g_pending;

bool ValidView(int view) { return view >= 0 && view < kFolderViews; }

FolderOrder CurrentOrder()
{
    const AppSettings& s = Settings();
    return TreeOrder(s.sortmode, s.foldernosort != 0, s.intelisort != 0);
}

// Counts a scope in a counter, so that nested users are safe.
class CountScope {
public:
    explicit CountScope(int& counter) : m_counter(counter) { ++m_counter; }
    CountScope(const CountScope&) = delete;
    CountScope& operator=(const CountScope&) = delete;
    ~CountScope() { --m_counter; }

private:
    int& m_counter;
};

class RedrawScope {
public:
    explicit RedrawScope(int view) : m_view(view) { LockFolderRedraw(view); }
    RedrawScope(const RedrawScope&) = delete;
    RedrawScope& operator=(const RedrawScope&) = delete;
    ~RedrawScope() { UnlockFolderRedraw(m_view); }

private:
    int m_view;
};

// Lets the window breathe. What runs meanwhile is not part of the rebuild that holds the hand-off
// back: a root chosen then (a click on its button) must hand its folder to the list and the path
// box, so the hold is lifted for the pump and put back after it.
void PumpMessagesHandingOff()
{
    // The whole count is put aside, not just one level: a hold of 2 becomes 0 for the pump and is
    // 2 again afterwards.
    int held = std::exchange(g_quiet, 0);
    PumpMessages();
    g_quiet = held;
}

// Long walks let the window breathe now and then, never once per entry.
class Pump {
public:
    Pump() : m_last(::GetTickCount64()) {}
    void Tick()
    {
        // With the last pump at 1000 ms, a tick at 1020 returns at once and one at 1030 pumps. The
        // time is noted before pumping, so the pump's own duration counts toward the next
        // interval.
        uint64_t now = ::GetTickCount64();
        if (now - m_last < kPumpEveryMs)
            return;
        m_last = now;
        PumpMessagesHandingOff();
    }

private:
    uint64_t m_last;
};

FolderNode* NodeOf(HWND tree, HTREEITEM item)
{
    if (!tree || !item)
        return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
        return nullptr;
    return reinterpret_cast<FolderNode*>(tv.lParam);
}

// Inserts an item for the node with its picture, overlay and node pointer. The text parameter
// replaces the node's name, which the root uses for its label; a null `after` puts the item first.
// The caller has to store the returned handle in the node.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, HTREEITEM after, FolderNode& node, const std::wstring* text = nullptr)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after ? after : TVI_FIRST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(text ? text->c_str() : node.name.c_str());
    insert.item.iImage = node.image;
    insert.item.iSelectedImage = node.image;
    // The root is left out, so it gets its picture at once; for other unprobed nodes the tree
    // sends TVN_GETDISPINFO, answered in OnGetDisplayInfo.
    if (AwaitsProbe(node) && node.parent) {
        // Probed when the tree first shows it: its button and picture are asked for then.
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = I_CHILDRENCALLBACK;
        insert.item.iImage = I_IMAGECALLBACK;
        insert.item.iSelectedImage = I_IMAGECALLBACK;
    }
    // The overlay index has four bits in the item state, hence the mask.
    insert.item.state = INDEXTOOVERLAYMASK(static_cast<UINT>(node.overlay) & 0xF);
    insert.item.stateMask = TVIS_OVERLAYMASK;
    insert.item.lParam = reinterpret_cast<LPARAM>(&node);
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void UpdateItemLook(HWND tree, const FolderNode& node, HTREEITEM item)
{
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    tv.hItem = item;
    tv.iImage = node.image;
    tv.iSelectedImage = node.image;
    tv.state = INDEXTOOVERLAYMASK(static_cast<UINT>(node.overlay) & 0xF);
    tv.stateMask = TVIS_OVERLAYMASK;
    ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    // The row is invalidated in full, as an overlay or picture may change without the tree
    // redrawing it.
    RECT rect{};
    if (FolderItemRect(tree, item, false, rect))
        ::InvalidateRect(tree, &rect, FALSE);
}

// The tree view side of a pass over the model.
class TreeSink : public FolderTreeSink {
public:
    // Tree and sort order are read once here, so one pass works with the same order even if the
    // settings change while messages are pumped.
    explicit TreeSink(int view) : m_view(view), m_tree(g_views[view].tree), m_order(CurrentOrder()) {}

    bool Visible(const FolderNode& node) const override
    {
        // The root is exempt from the filter; without it there would be nothing to hang the other
        // items on.
        return !node.parent || FolderVisible(node.attributes, Settings().viewtype);
    }

    void InsertChildItems(FolderNode& parent) override
    {
        // Adds items for the visible children that have none yet in this view, so a second call
        // with nothing new changes nothing. The parent needs an item of its own first, which is
        // why callers work from the root down.
        HTREEITEM parentItem = parent.treeItem[m_view];
        if (!m_tree || !parentItem)
            return;
        std::vector<FolderNode*> added;
        for (FolderChild& child : parent.children)
            if (!child.node->treeItem[m_view] && Visible(*child.node))
                added.push_back(child.node.get());
        if (added.empty())
            return;
        SortFolderNodes(added, m_order);
        // The siblings already there are in tree order: the new ones are merged in, each before
        // the first sibling it goes before, equal ones after those that came first.
        std::vector<std::pair<HTREEITEM, FolderNode*>> existing;
        for (HTREEITEM item = TreeView_GetChild(m_tree, parentItem); item; item = TreeView_GetNextSibling(m_tree, item))
            existing.emplace_back(item, NodeOf(m_tree, item));
        HTREEITEM previous = nullptr;
        size_t e = 0;
        for (FolderNode* node : added) {
            while (e < existing.size() && existing[e].second && !GoesBefore(*existing[e].second, *node, m_order))
                previous = existing[e++].first;
            // Past the last sibling that was there, "last" is the same place and costs the tree
            // no search for the item to insert after.
            HTREEITEM after = e == existing.size() ? TVI_LAST : previous;
            HTREEITEM item = InsertItem(m_tree, parentItem, after, *node);
            // Stored even when the insertion failed, so the null handle leaves the child eligible
            // for a later pass.
            node->treeItem[m_view] = item;
            if (item)
                previous = item;
        }
    }

    void RefreshItem(FolderNode& node) override
    {
        // The picture belongs to the node and not to a view, so the item in each tree is updated.
        for (int v = 0; v < kFolderViews; ++v)
            if (g_views[v].tree && node.treeItem[v])
                UpdateItemLook(g_views[v].tree, node, node.treeItem[v]);
    }

    void DeleteItem(FolderNode& node) override
    {
        // Deleting the selected item makes the tree pick another one and report it. The hold keeps
        // that choice from being handed to the file list.
        CountScope quiet(g_quiet);
        for (int v = 0; v < kFolderViews; ++v) {
            if (g_views[v].tree && node.treeItem[v])
                ::SendMessageW(g_views[v].tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node.treeItem[v]));
            ForgetTreeItems(node, v);
        }
    }

private:
    int m_view;
    HWND m_tree;
    FolderOrder m_order;
};

bool Cancelled(uint64_t generation, uint32_t bit)
{
    // A pass ends when a newer one has started or when its busy bit was cleared from elsewhere. A
    // bit of 0 leaves only the generation test.
    return generation != g_generation || (bit && !IsBusy(bit));
}

uint64_t StartListing()
{
    // Both effects stop an older pass: its busy bit goes and its number is out of date. If 7 was
    // running, this returns 8 and Cancelled(7, ...) is true from then on.
    ClearBusy(BUSY_FOLDER_LISTING | BUSY_TREE_INSERTION);
    return ++g_generation;
}

// The probes of a listing wait for the items to be shown, unless the filter needs to know
// every locked folder at once to leave it out.
bool DeferProbes(int view)
{
    return g_views[view].tree && (Settings().viewtype & ATTR_LOCKED);
}

FolderPassHooks PassHooks(uint64_t generation, uint32_t bit, Pump& pump, bool progress)
{
    FolderPassHooks hooks;
    hooks.cancelled = [generation, bit] { return Cancelled(generation, bit); };
    // The pump is captured by reference, so it has to outlive the hooks; callers declare it before
    // them.
    hooks.tick = [&pump] { pump.Tick(); };
    if (progress) {
        hooks.counted = [](size_t count) { GaugeSetLabel(L"@FSearch", static_cast<int>(count)); };
        hooks.step = [] { GaugeStep(kGaugeForward); };
    }
    hooks.shared = &AppSharedFolders();
    return hooks;
}

RootRecord* RootOfView(int view)
{
    // View 0 follows the current root of the program, while view 1 has a root set through
    // SetFolderViewRoot.
    if (view == kMainTreeView)
        return CurrentRoot();
    return view == kSelectorTreeView ? g_views[kSelectorTreeView].root : nullptr;
}

// Gives items to the visible children of `node` and, below them, to what the model knows.
bool InsertKnownItems(int view, FolderNode& node, TreeSink& sink, uint64_t generation, uint32_t bit, Pump& pump,
                      bool progress)
{
    // This level comes before the recursion, because a child's own children can be inserted only
    // once the child has an item.
    sink.InsertChildItems(node);
    for (FolderChild& child : node.children) {
        if (progress)
            GaugeStep(kGaugeForward);
        pump.Tick();
        if (Cancelled(generation, bit))
            return false;
        FolderNode& c = *child.node;
        // A locked child, one without known children, or one the filter hides has nothing to
        // insert below it.
        if ((c.attributes & ATTR_LOCKED) || c.children.empty() || !c.treeItem[view])
            continue;
        // Progress is off for deeper levels, so the gauge advances once per direct child of the
        // starting node.
        if (!InsertKnownItems(view, c, sink, generation, bit, pump, false))
            return false;
    }
    return true;
}

void ExpandItem(HWND tree, HTREEITEM item)
{
    // An item that is already open is left alone, which saves the tree the work and the
    // notifications.
    if (!(TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED))
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

// Expands, top down, every node of the model that is marked expanded in the view.
void RestoreExpanded(int view, FolderNode& root)
{
    HWND tree = g_views[view].tree;
    // While this count is up the expansion handlers do not list or refresh folders; the model's
    // current content is what gets shown.
    CountScope setup(g_views[view].setup);
    std::vector<FolderNode*> stack{&root};
    while (!stack.empty()) {
        FolderNode* node = stack.back();
        stack.pop_back();
        // Nothing below a collapsed node is opened, though marks deeper down stay in the model for
        // later.
        if (!node->expanded[view] || !node->treeItem[view])
            continue;
        ExpandItem(tree, node->treeItem[view]);
        // Pushed in reverse so that the first child is taken off the stack first.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->node.get());
    }
}

void PutRootIcon(const RootRecord& root)
{
    HIMAGELIST main = AppImageLists().main.get();
    // The root's picture may come from another image list. It is copied into one fixed slot of the
    // main list, since the tree draws from that list alone.
    HIMAGELIST source = root.iconList ? root.iconList : main;
    if (!main || !source)
        return;
    HICON icon = ImageList_GetIcon(source, root.iconIndex, ILD_NORMAL);
    if (!icon)
        return;
    // The image list takes a copy, so the extracted icon still has to be destroyed here.
    ImageList_ReplaceIcon(main, kImgRootItem, icon);
    ::DestroyIcon(icon);
}

HTREEITEM InsertRootItem(int view, RootRecord& root)
{
    FolderNode& node = *root.rootNode;
    node.image = kImgRootItem;
    node.attributes |= ATTR_ROOT;
    std::wstring label = root.displayText.empty() ? root.path : root.displayText;
    HTREEITEM item = InsertItem(g_views[view].tree, TVI_ROOT, reinterpret_cast<HTREEITEM>(TVI_LAST), node, &label);
    node.treeItem[view] = item;
    // RestoreExpanded starts at the root and would stop there without this mark.
    node.expanded[view] = true;
    return item;
}

void ClearTree(int view, RootRecord& root)
{
    // Removing the items one way or another changes the selection; those changes must not reach
    // the file list.
    CountScope quiet(g_quiet);
    if (HWND tree = g_views[view].tree)
        ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Forgotten before the pump: a setup that runs in it may give this root new items.
    if (root.rootNode)
        ForgetTreeItems(*root.rootNode, view);
    PumpMessagesHandingOff();
}

// The selection hand-off: the folder becomes the current one and goes to the file list.
void HandOff(FolderNode& node)
{
    RootRecord* root = CurrentRoot();
    if (!root)
        return;
    // Current path first, then the listing, then the bars: whatever runs in response already finds
    // the new path in the root record.
    std::wstring path = FolderNodePath(root->path, &node);
    root->currentPath = path;
    CallLink(MonitoringLinks().setCurrentFolder, path);
    // Inside a SynchronousFolderHandOff the listing has finished when this returns. Otherwise a
    // request is posted to the main window and the list fills later.
    if (g_synchronous > 0 && ListLinks().listNow)
        ListLinks().listNow(path, node.attributes);
    else
        PostListRequest(App().mainWindow, path, node.attributes);
    CallLink(MonitoringLinks().eraseFileOverlays);
    CallLink(BarsLinks().setPathText, 0, path, true);
    UpdateCommandStates(node.attributes);
}

void ReleasePending()
{
    if (!g_pending.active)
        return;
    // The view is copied and the slot emptied before the lock goes, so a second call finds nothing
    // active and the lock and wait pointer are given back once.
    int view = g_pending.view;
    g_pending = PendingExpansion{};
    UnlockFolderRedraw(view);
    EndWaitCursor();
}

// The children of a node expanded again: re-read from one listing of the node (the same facts a
// look at each folder gives, in one pass) and probed again, each when the tree next shows it.
void RefreshChildren(int view, FolderNode& node, const std::wstring& path)
{
    // Keyed by the exact name as the disk reports it, so each child finds its facts without a disk
    // access of its own.
    std::unordered_map<std::wstring, FindRecord> records;
    Lister().List(path, true, [&](const FindRecord& r) {
        if (r.attributes & FILE_ATTRIBUTE_DIRECTORY)
            records.emplace(r.name, r);
        return true;
    });
    TreeSink sink(view);
    HWND tree = g_views[view].tree;
    const bool defer = DeferProbes(view);
    GaugeSetLabel(L"@FOpen", static_cast<int>(node.children.size()));
    for (size_t i = 0; i < node.children.size(); ++i) {
        FolderNode& child = *node.children[i].node;
        GaugeStep(kGaugeForward);
        std::wstring childPath = JoinPath(path, child.name);
        // Children already listed keep their known content, and locked ones are not listed at all;
        // the rest may have gained or lost subfolders.
        if (!(child.attributes & ATTR_LOCKED) && !(child.listFlags & FOLDER_LISTED)) {
            if (defer && child.treeItem[view]) {
                // Clearing the flags and handing button and picture back to the callback makes the
                // tree ask again when the item is next shown. No disk access is made for children
                // out of sight.
                child.listFlags &= ~(FOLDER_PROBED | FOLDER_LIST_FAILED);
                TVITEMW tv{};
                tv.mask = TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
                tv.hItem = child.treeItem[view];
                tv.cChildren = I_CHILDRENCALLBACK;
                tv.iImage = tv.iSelectedImage = I_IMAGECALLBACK;
                ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            } else if (!FolderListUp(view, child, childPath, 1, false, false)) {
                break;
            }
        }
        auto it = records.find(child.name);
        // A child that has vanished from the disk is left as it is; this pass updates facts and
        // removes no nodes.
        if (it == records.end())
            continue;
        if (RefreshFolderNodeFromDisk(child, it->second.attributes, it->second.lastWrite,
                                      (child.attributes & ATTR_LOCKED) != 0, AppSharedFolders().IsShared(childPath)))
            sink.RefreshItem(child);
    }
    GaugeStep(kGaugeReset);
}

// The tree asks for what a listing left to be found when the item is shown.
void OnGetDisplayInfo(int view, NMTVDISPINFOW& info)
{
    auto* node = reinterpret_cast<FolderNode*>(info.item.lParam);
    RootRecord* root = RootOfView(view);
    if (!node)
        return;
    // The probe has to come before the answers, since button and picture depend on what it finds.
    if (AwaitsProbe(*node) && root)
        ProbeFolderNode(*node, FolderNodePath(root->path, node));
    if (info.item.mask & TVIF_CHILDREN)
        info.item.cChildren = !node->children.empty() && !(node->attributes & ATTR_LOCKED) ? 1 : 0;
    if (info.item.mask & TVIF_IMAGE)
        info.item.iImage = node->image;
    if (info.item.mask & TVIF_SELECTEDIMAGE)
        info.item.iSelectedImage = node->image;
}

// Decides whether an item may open and brings its content up to date first. TRUE forbids the
// change. On success redraw stays locked and the wait pointer on until OnExpanded or the settle
// message releases them.
LRESULT OnExpanding(int view, const NMTREEVIEWW& info)
{
    FolderNode* node = reinterpret_cast<FolderNode*>(info.itemNew.lParam);
    if (!node)
        return FALSE;
    if (info.action & TVE_COLLAPSE)
        return node->parent ? FALSE : TRUE;  // the root stays open
    // A node already marked as open needs no listing; this is the path taken while RestoreExpanded
    // opens items from the marks.
    if (node->expanded[view] || !(info.action & TVE_EXPAND))
        return FALSE;
    ReleasePending();
    ShowWaitCursor();
    LockFolderRedraw(view);
    g_pending = PendingExpansion{true, node, view};
    // Two levels are listed, so the children themselves are known to have subfolders or not and
    // can show a button.
    if (!g_views[view].setup && !(node->listFlags & FOLDER_LISTED)) {
        RootRecord* root = RootOfView(view);
        if (root) {
            if (!FolderListUp(view, *node, FolderNodePath(root->path, node), 2, true, true)) {
                // A newer listing or a root switch took over: the node may be gone.
                ReleasePending();
                return TRUE;
            }
            // Tells OnExpanded that the children were read a moment ago, so it skips a second look
            // at the disk.
            g_views[view].fresh = node;
        }
    }
    // Released by the "expanded" notification, or by this when the tree sends none.
    if (g_settleTarget)
        ::PostMessageW(g_settleTarget, WM_ZRX_FOLDER_SETTLE, 0, 0);
    return FALSE;
}

void OnExpanded(int view, const NMTREEVIEWW& info)
{
    if (!ValidView(view))
        return;
    FolderNode* node = reinterpret_cast<FolderNode*>(info.itemNew.lParam);
    // Taken now: whatever runs below may pump the settle message.
    PendingExpansion pending = g_pending;
    // The release below belongs to the expansion that took the lock. A notification for another
    // node or view must not give it back.
    bool ours = pending.active && pending.node == node && pending.view == view;
    if (ours)
        g_pending = PendingExpansion{};
    if (node && (info.action & TVE_COLLAPSE)) {
        node->expanded[view] = false;
    } else if (node && !node->expanded[view]) {
        node->expanded[view] = true;
        RootRecord* root = RootOfView(view);
        // During a set-up only the mark is kept; reading the children and the idle work are left
        // out.
        if (!g_views[view].setup && root) {
            std::wstring path = FolderNodePath(root->path, node);
            bool fresh = g_views[view].fresh == node;
            if (!fresh && !node->children.empty())
                RefreshChildren(view, *node, path);
            // Idle work starts at the first child, and only for a node that has children after the
            // refresh.
            if (!node->children.empty())
                FolderSetIdle(*root, view, path, node, node->children.front().node.get());
        }
    }
    // Cleared whatever happened above, so that a later expansion of the same node is refreshed.
    g_views[view].fresh = nullptr;
    if (ours) {
        // Unlocked last, so the new children and their refreshed pictures appear in one repaint.
        UnlockFolderRedraw(pending.view);
        EndWaitCursor();
    }
}

void OnSelectionChanged(int view, const NMTREEVIEWW& info)
{
    // The selector tree does not drive the file list, and neither do selections made while a
    // rebuild holds the hand-off.
    if (view != kMainTreeView || g_quiet)
        return;
    FolderNode* node = reinterpret_cast<FolderNode*>(info.itemNew.lParam);
    if (node)
        HandOff(*node);
}

int CALLBACK SortCallback(LPARAM a, LPARAM b, LPARAM context)
{
    auto* ctx = reinterpret_cast<std::pair<FolderOrder, std::unordered_map<LPARAM, int>>*>(context);
    const auto* na = reinterpret_cast<const FolderNode*>(a);
    const auto* nb = reinterpret_cast<const FolderNode*>(b);
    int c = 0;
    if (na && nb) {
        c = CompareFolderNodes(*na, *nb, ctx->first);
        // The low four bits of the mode hold the direction: 1 keeps the comparison, 2 reverses it,
        // and other values make the nodes equal so that the order stays.
        uint32_t direction = ctx->first.mode & 0x0F;
        c = direction == 1 ? c : direction == 2 ? -c : 0;
    }
    // Equal ones keep the order they have.
    return c != 0 ? c : ctx->second[a] - ctx->second[b];
}

void SortLevel(HWND tree, HTREEITEM parent, const FolderOrder& order, bool recurse = true)
{
    std::pair<FolderOrder, std::unordered_map<LPARAM, int>> context{order, {}};
    int position = 0;
    std::vector<HTREEITEM> children;
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        // Positions are recorded before sorting because the tree's sort is not relied on to be
        // stable. Two equal nodes at 2 and 5 compare as -3, so the first one stays ahead.
        context.second[reinterpret_cast<LPARAM>(NodeOf(tree, item))] = position++;
        children.push_back(item);
    }
    if (children.size() > 1) {
        TVSORTCB sort{parent, SortCallback, reinterpret_cast<LPARAM>(&context)};
        ::SendMessageW(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    }
    // The handles collected above remain valid after the sort, which moves items without making
    // new ones. Levels without items are skipped.
    for (HTREEITEM child : children)
        if (recurse && TreeView_GetChild(tree, child))
            SortLevel(tree, child, order);
}

// Finds the lowest node on the path from the root that the filter shows with its ancestors. For
// root, A, B, C with B hidden the answer is A, even if C itself would pass. Only a null node gives
// null.
FolderNode* NearestShown(FolderNode* node)
{
    std::vector<FolderNode*> chain;
    for (FolderNode* n = node; n; n = n->parent)
        chain.push_back(n);
    FolderNode* shown = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->parent && !FolderVisible((*it)->attributes, Settings().viewtype))
            break;
        shown = *it;
    }
    return shown;
}

} // namespace

void SetFolderTreeWindow(int view, HWND tree)
{
    // What the tree keeps of a node is forgotten when the node leaves the model.
    static const int subscription = FolderNodeRemoved().Add([](const FolderNode* node) {
        // The slot stays active with a null node, so ReleasePending can still give back the redraw
        // lock and the wait pointer.
        if (g_pending.node == node)
            g_pending.node = nullptr;
        for (ViewState& state : g_views)
            if (state.fresh == node)
                state.fresh = nullptr;
    });
    (void)subscription;
    if (ValidView(view)) {
        g_views[view].tree = tree;
        // A new window starts with drawing on; a depth left from the old one would suppress the
        // first lock.
        g_views[view].redraw = 0;
    }
}

HWND FolderTreeWindow(int view) { return ValidView(view) ? g_views[view].tree : nullptr; }
void SetFolderViewRoot(int view, RootRecord* root)
{
    if (ValidView(view))
        g_views[view].root = root;
}
RootRecord* FolderViewRoot(int view) { return ValidView(view) ? RootOfView(view) : nullptr; }

void LockFolderRedraw(int view)
{
    if (!ValidView(view))
        return;
    // Only the first of nested locks turns drawing off, so callers can lock without knowing what
    // is already held.
    if (g_views[view].redraw++ == 0 && g_views[view].tree)
        ::SendMessageW(g_views[view].tree, WM_SETREDRAW, FALSE, 0);
}

void UnlockFolderRedraw(int view)
{
    // An unlock without a lock is ignored and cannot push the depth below zero.
    if (!ValidView(view) || g_views[view].redraw == 0)
        return;
    if (--g_views[view].redraw == 0 && g_views[view].tree) {
        ::SendMessageW(g_views[view].tree, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(g_views[view].tree, nullptr, TRUE);
    }
}

int FolderRedrawDepth(int view) { return ValidView(view) ? g_views[view].redraw : 0; }

void CancelFolderListing() { StartListing(); }

// Reads a folder into the model to the given depth and then gives items to what it found. False
// means locked, replaced by a newer listing, or failed. Messages are pumped on the way, so callers
// must be ready for a changed selection or root when it returns.
bool FolderListUp(int view, FolderNode& node, const std::wstring& path, int depth, bool recurse, bool progress)
{
    if (!ValidView(view))
        return false;
    LockScope lock(MutexSlot(LOCK_FOLDER_SETUP), L"FOLDER_ListUp");
    CountScope running(g_running);
    PumpingOperation pumping([] { CancelFolderListing(); });
    // From here on a listing begun earlier counts as cancelled. That holds even when this folder
    // proves to be locked and nothing is read.
    const uint64_t generation = StartListing();
    if (node.attributes & ATTR_LOCKED) {
        SetStatusLocked();
        return false;
    }
    if (progress)
        GaugeSetLabel(L"Folder Count", 1);
    Pump pump;
    SetBusy(BUSY_FOLDER_LISTING);
    FolderPassHooks hooks = PassHooks(generation, BUSY_FOLDER_LISTING, pump, progress);
    // Must be set before the enumeration, which decides on probing as it meets each folder.
    hooks.deferProbes = DeferProbes(view);
    bool ok = EnumerateFolderNode(node, path, depth, recurse, hooks);
    // The busy bit is not tested at this point, only whether a newer generation has started.
    if (ok && !Cancelled(generation, 0)) {
        if (progress)
            GaugeSetLabel(L"@FTree", static_cast<int>(node.children.size()));
        SetBusy(BUSY_TREE_INSERTION);
        TreeSink sink(view);
        ok = InsertKnownItems(view, node, sink, generation, BUSY_TREE_INSERTION, pump, progress);
        // A node marked open may have had no children to show until now, so its item is opened
        // after the insertion.
        if (ok && node.expanded[view] && node.treeItem[view] && g_views[view].tree) {
            ExpandFolderAncestors(node, view);
            // The listing has just been done; with the count up, the expansion notifications do
            // not start another.
            CountScope setup(g_views[view].setup);
            ExpandItem(g_views[view].tree, node.treeItem[view]);
        }
    } else {
        ok = false;
    }
    // A replaced listing must leave the flags alone, since they now belong to the one that took
    // over.
    if (generation == g_generation)
        ClearBusy(BUSY_FOLDER_LISTING | BUSY_TREE_INSERTION);
    if (progress)
        GaugeStep(kGaugeReset);
    return ok;
}

bool SetupFolderTree(int view, RootRecord& root)
{
    if (!ValidView(view) || !root.rootNode)
        return false;
    LockScope lock(MutexSlot(LOCK_FOLDER_SETUP), L"FORDER_SetupTree");
    CountScope running(g_running);
    PumpingOperation pumping([] { CancelFolderListing(); });
    // Taken before ClearTree, which pumps messages. If another listing starts during that pump,
    // the test that follows stops this set-up before it inserts items.
    const uint64_t generation = StartListing();
    RedrawScope redraw(view);
    ClearTree(view, root);
    if (Cancelled(generation, 0))
        return false;
    PutRootIcon(root);
    if (!g_views[view].tree)
        return false;
    InsertRootItem(view, root);
    GaugeSetLabel(L"Restruct Folder", static_cast<int>(root.rootNode->children.size()));

    Pump pump;
    // With a bit of 0 only a newer generation can stop the pass. The gauge steps are added by
    // hand, as the full progress hooks would also set a label.
    FolderPassHooks hooks = PassHooks(generation, 0, pump, false);
    hooks.step = [] { GaugeStep(kGaugeForward); };
    TreeSink sink(view);
    bool ok = ReconcileFolderNode(*root.rootNode, root.path, ReconcileOptions{}, &sink, hooks);
    if (ok && !Cancelled(generation, 0)) {
        // The reconcile has just read the root, so it is marked as listed and later visits do not
        // read it again.
        root.rootNode->listFlags = FOLDER_LISTED;
        // Last, because an item can be opened only when its children are in the tree.
        RestoreExpanded(view, *root.rootNode);
    } else {
        ok = false;
    }
    GaugeStep(kGaugeReset);
    return ok;
}

bool ReconcileFolderTree()
{
    RootRecord* root = CurrentRoot();
    if (!root || !root->rootNode || !g_views[kMainTreeView].tree)
        return false;
    // Kept as a path and not as a node, because the reconcile may remove the node.
    const std::wstring caret = FolderCaretPath(kMainTreeView);
    bool ok = false;
    {
        // These scopes end before OpenNearestFolder is called below, which may start a listing of
        // its own.
        LockScope lock(MutexSlot(LOCK_FOLDER_SETUP), L"ReconcileFolderTree");
        CountScope running(g_running);
        PumpingOperation pumping([] { CancelFolderListing(); });
        const uint64_t generation = StartListing();
        RedrawScope redraw(kMainTreeView);
        Pump pump;
        TreeSink sink(kMainTreeView);
        ok = ReconcileFolderNode(*root->rootNode, root->path, ReconcileOptions{}, &sink,
                                 PassHooks(generation, 0, pump, false)) &&
             !Cancelled(generation, 0);
    }
    // The folder on view may have gone with its node: its nearest existing ancestor takes over.
    if (ok && !caret.empty() && FolderCaretPath(kMainTreeView) != caret)
        OpenNearestFolder(caret);
    return ok;
}

bool FolderTreeBusy() { return g_running > 0; }

std::unique_ptr<FolderTreeSink> MakeFolderTreeSink(int view)
{
    return std::make_unique<TreeSink>(ValidView(view) ? view : kMainTreeView);
}

void InsertKnownFolderItems(FolderNode& node)
{
    if (!node.treeItem[kMainTreeView] || (node.attributes & ATTR_LOCKED))
        return;
    Pump pump;
    TreeSink sink(kMainTreeView);
    // Uses the generation in force instead of starting one, so a running listing is not cancelled;
    // a listing that starts during the pump ends this walk.
    InsertKnownItems(kMainTreeView, node, sink, g_generation, 0, pump, false);
}

void RenameFolderTreeNode(FolderNode& node, const std::wstring& name)
{
    // Determined before the name changes. It covers the folder itself and folders below it, since
    // the path of both contains the name.
    const bool onView = IsSameOrBelow(FolderCaretNode(kMainTreeView), &node);
    node.name = name;
    for (int v = 0; v < kFolderViews; ++v) {
        if (!g_views[v].tree || !node.treeItem[v])
            continue;
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = node.treeItem[v];
        tv.pszText = node.name.data();
        ::SendMessageW(g_views[v].tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }
    HWND tree = g_views[kMainTreeView].tree;
    if (tree && node.parent && node.parent->treeItem[kMainTreeView]) {
        RedrawScope redraw(kMainTreeView);
        // Only the siblings are put in order again; the levels below do not depend on this name.
        SortLevel(tree, node.parent->treeItem[kMainTreeView], CurrentOrder(), false);
    }
    // The folder on view has a new path: the list and the bars take it.
    if (FolderNode* caret = FolderCaretNode(kMainTreeView); onView && caret && !g_quiet)
        HandOff(*caret);
}

// Makes the items of view 0 again from the model under the present filter, without reading folders
// anew. The expanded marks live in the nodes and so survive the removal of the items.
void RebuildFolderTree()
{
    RootRecord* root = CurrentRoot();
    HWND tree = g_views[kMainTreeView].tree;
    if (!root || !root->rootNode || !tree)
        return;
    // Read before ClearTree, after which the tree has no selection to ask.
    FolderNode* caret = FolderCaretNode(kMainTreeView);
    {
        RedrawScope redraw(kMainTreeView);
        ClearTree(kMainTreeView, *root);
        InsertRootItem(kMainTreeView, *root);
        Pump pump;
        TreeSink sink(kMainTreeView);
        InsertKnownItems(kMainTreeView, *root->rootNode, sink, g_generation, 0, pump, false);
        RestoreExpanded(kMainTreeView, *root->rootNode);
    }
    FolderNode* target = NearestShown(caret ? caret : root->rootNode.get());
    if (!target)
        return;
    // If the filter now hides the old caret, a visible ancestor takes over and is handed to the
    // list as a new folder.
    if (target == caret) {
        // The same folder stays current: the list follows the filter on its own.
        CountScope quiet(g_quiet);
        SelectFolderNode(*target, kMainTreeView);
    } else {
        SelectFolderNode(*target, kMainTreeView);
    }
}

// Walks the model from the root along the path and answers the node, or null when a part is
// missing or the path lies outside the root. With `list` set, unread levels are read on the way;
// with `select` set, the node found becomes the selection.
FolderNode* FindFolderNode(int view, RootRecord& root, const std::wstring& path, bool select, bool list)
{
    if (!ValidView(view) || !root.rootNode)
        return nullptr;
    std::wstring base = WithTrailingSlash(root.path);
    // The trailing slash on both sides lets the root's own path match and keeps a root named Data
    // from matching a folder named Data2.
    std::wstring full = WithTrailingSlash(PlainPath(path));
    if (full.size() < base.size() ||
        ::CompareStringOrdinal(full.c_str(), static_cast<int>(base.size()), base.c_str(), static_cast<int>(base.size()),
                               TRUE) != CSTR_EQUAL)
        return nullptr;
    FolderNode* node = root.rootNode.get();
    std::wstring nodePath = base;
    std::wstring_view rest = std::wstring_view(full).substr(base.size());
    while (!rest.empty()) {
        size_t slash = rest.find(L'\\');
        std::wstring part(rest.substr(0, slash));
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash + 1);
        if (part.empty())
            continue;
        // A level that has not been read could miss the child although it exists on disk.
        if (list && !(node->listFlags & FOLDER_LISTED)) {
            if (!FolderListUp(view, *node, nodePath, 2, true, false))
                return nullptr;
        }
        node = FindChildNoCase(*node, part);
        if (!node)
            return nullptr;
        // Built from the node's own name, so the listings use the model's spelling and not that of
        // the caller.
        nodePath = WithTrailingSlash(JoinPath(nodePath, node->name));
    }
    if (select)
        SelectFolderNode(*node, view);
    return node;
}

void SelectFolderNode(FolderNode& node, int view)
{
    if (!ValidView(view))
        return;
    HWND tree = g_views[view].tree;
    // A folder the filter hides cannot be selected; its nearest shown ancestor is taken instead.
    FolderNode* target = NearestShown(&node);
    if (!tree || !target)
        return;
    // Items for the chain from the root down.
    std::vector<FolderNode*> chain;
    for (FolderNode* n = target; n; n = n->parent)
        chain.push_back(n);
    TreeSink sink(view);
    // From the root down, because InsertChildItems needs the parent's item. If an item still
    // cannot be made, the selection stays as it was.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        FolderNode* n = *it;
        if (!n->treeItem[view] && n->parent)
            sink.InsertChildItems(*n->parent);
        if (!n->treeItem[view])
            return;
    }
    // Opened under the set-up count before the selection is made; a tree view asked to select an
    // item in a closed branch would open the branch itself and set off listings.
    ExpandFolderAncestors(*target, view);
    HTREEITEM item = target->treeItem[view];
    if (TreeView_GetSelection(tree) == item) {
        // The tree may have made it the caret on its own (on taking the focus): no change is
        // reported then, but the folder still becomes the current one.
        if (view == kMainTreeView && !g_quiet)
            HandOff(*target);
    } else {
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

void ExpandFolderAncestors(FolderNode& node, int view)
{
    HWND tree = ValidView(view) ? g_views[view].tree : nullptr;
    if (!tree)
        return;
    std::vector<FolderNode*> chain;
    for (FolderNode* n = node.parent; n; n = n->parent)
        chain.push_back(n);
    // The set-up count keeps these expansions from reading folders. The node itself is not opened,
    // only what lies above it.
    CountScope setup(g_views[view].setup);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->treeItem[view]) {
            ExpandItem(tree, (*it)->treeItem[view]);
            (*it)->expanded[view] = true;
        }
    }
}

// Opens, closes or toggles a folder from code with the same effects as a click on its button. The
// handlers are called directly, because a tree view does not send the expansion notifications for
// an item that has been expanded once.
void ExpandFolderNode(int view, FolderNode& node, UINT action)
{
    HWND tree = ValidView(view) ? g_views[view].tree : nullptr;
    HTREEITEM item = tree ? node.treeItem[view] : nullptr;
    if (!item)
        return;
    const bool open = (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE)
        action = open ? TVE_COLLAPSE : TVE_EXPAND;
    NMTREEVIEWW info{};
    info.hdr.hwndFrom = tree;
    info.action = action;
    info.itemNew.hItem = item;
    info.itemNew.lParam = reinterpret_cast<LPARAM>(&node);
    // While this is up HandleFolderTreeNotify passes over the tree's own notifications, so the
    // handlers do not run twice for one expansion.
    ++g_driving;
    if (action == TVE_COLLAPSE) {
        // The root is not closed, in line with the refusal in OnExpanding.
        if (node.parent) {
            ::SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
            OnExpanded(view, info);
        }
    } else if (!OnExpanding(view, info)) {
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        OnExpanded(view, info);
    }
    --g_driving;
}

bool FolderSetupInProgress(int view) { return ValidView(view) && g_views[view].setup > 0; }

void OpenNearestFolder(const std::wstring& path)
{
    RootRecord* root = CurrentRoot();
    if (!root || !root->rootNode)
        return;
    std::wstring target = NearestExistingFolder(path, root->path);
    FolderNode* node = nullptr;
    {
        // The redraw lock covers the listings and expansions on the way, so the tree is painted
        // once at the end.
        RedrawScope redraw(kMainTreeView);
        node = FindFolderNode(kMainTreeView, *root, target, true, true);
    }
    // Reached when the folder could not be found or a listing was interrupted; the root is the
    // last resort.
    if (!node)
        SelectFolderNode(*root->rootNode, kMainTreeView);
}

// Selects the parent of the current folder in view 0. Answers false at the root and when the
// parent has no item.
bool GoToParentFolder()
{
    RootRecord* root = CurrentRoot();
    HWND tree = g_views[kMainTreeView].tree;
    if (!root || !root->rootNode || !tree)
        return false;
    // The path on record is preferred to the caret, which serves only when that path is not in the
    // model.
    FolderNode* node = FindNodeInModel(*root->rootNode, root->path, root->currentPath);
    if (!node)
        node = FolderCaretNode(kMainTreeView);
    FolderNode* parent = node ? node->parent : nullptr;
    if (!parent || !parent->treeItem[kMainTreeView])
        return false;
    CallLink(ListLinks().cancelIdle);
    HWND list = CallLink(ListLinks().window, static_cast<HWND>(nullptr));
    // Remembered before the selection changes, so the focus can return to the list if it was there
    // and otherwise goes to the tree.
    bool listHadFocus = list && ::GetFocus() == list;
    ExpandFolderAncestors(*parent, kMainTreeView);
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent->treeItem[kMainTreeView]));
    // Lets the list request that the selection posted be handled before the focus is set.
    PumpMessages();
    ::SetFocus(listHadFocus ? list : tree);
    return true;
}

void ResortFolderTree(uint32_t sortMode)
{
    const AppSettings& s = Settings();
    HWND tree = g_views[kMainTreeView].tree;
    if (s.foldernosort || !tree)
        return;
    FolderOrder order = TreeOrder(sortMode, false, s.intelisort != 0);
    RedrawScope redraw(kMainTreeView);
    // The top items are not sorted among themselves; SortLevel starts with their children and goes
    // down through the levels that have items.
    for (HTREEITEM top = TreeView_GetRoot(tree); top; top = TreeView_GetNextSibling(tree, top))
        SortLevel(tree, top, order);
}

bool FolderItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT& rect)
{
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    rect = RECT{};
    std::memcpy(&rect, &item, sizeof item);  // the item goes in, the rectangle comes out
    // False for a null item and for one the tree does not currently show, such as a child of a
    // closed folder; the rectangle is not usable then.
    return item && ::SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect));
}

FolderNode* FolderCaretNode(int view)
{
    HWND tree = FolderTreeWindow(view);
    return tree ? NodeOf(tree, TreeView_GetSelection(tree)) : nullptr;
}

std::wstring FolderCaretPath(int view)
{
    FolderNode* node = FolderCaretNode(view);
    RootRecord* root = RootOfView(view);
    // Empty when there is no selection or no root, which callers test before they use the path.
    return node && root ? FolderNodePath(root->path, node) : std::wstring();
}

std::wstring MainTreeNodePath(const FolderNode* node)
{
    RootRecord* root = CurrentRoot();
    return node && root ? FolderNodePath(root->path, node) : std::wstring();
}

// Handles the notifications that concern the model. True means `result` holds the answer to
// return; false leaves the notification to the caller.
bool HandleFolderTreeNotify(int view, const NMHDR* header, LRESULT& result)
{
    if (!ValidView(view) || !header || header->hwndFrom != g_views[view].tree)
        return false;
    const auto& info = *reinterpret_cast<const NMTREEVIEWW*>(header);
    switch (header->code) {
    case TVN_ITEMEXPANDINGW:
        // FALSE lets the tree go ahead: ExpandFolderNode has already asked OnExpanding itself.
        result = g_driving ? FALSE : OnExpanding(view, info);
        return true;
    case TVN_ITEMEXPANDEDW:
        if (!g_driving)
            OnExpanded(view, info);
        result = 0;
        return true;
    case TVN_SELCHANGEDW:
        OnSelectionChanged(view, info);
        result = 0;
        return true;
    case TVN_GETDISPINFOW:
        // The answers are written into the notification structure, so the const has to come off.
        OnGetDisplayInfo(view, *reinterpret_cast<NMTVDISPINFOW*>(const_cast<NMHDR*>(header)));
        result = 0;
        return true;
    default:
        return false;
    }
}

void SettleFolderExpansion() { ReleasePending(); }
bool FolderExpansionPending() { return g_pending.active; }
void SetFolderSettleTarget(HWND window) { g_settleTarget = window; }

// A counter and not a flag, so an inner scope that ends does not switch the outer one back to
// posting.
SynchronousFolderHandOff::SynchronousFolderHandOff() { ++g_synchronous; }
SynchronousFolderHandOff::~SynchronousFolderHandOff() { --g_synchronous; }

} // namespace zrx
