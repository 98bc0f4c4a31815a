#pragma once
// The folder model of a root, apart from any window: listing a node's subfolders from the disk,
// reconciling a model with the disk, ordering nodes for the tree, finding nodes by path and
// removing them. The tree view side (FolderTree.h) reaches the window through FolderTreeSink.
// User interface thread only.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/FolderNode.h"
#include "zrx/core/HookList.h"

namespace zrx {

class SharedFolders;
struct FolderIdleCursor;
struct RootRecord;

// The file system's own attribute bits; the four high bits are this program's.
constexpr DWORD kFileAttributeBits = 0x0FFFFFFF;

// Whether the tree shows a node with these attributes under the `viewtype` filter.
bool FolderVisible(DWORD attributes, uint32_t viewtype);

// The order of the tree: the sort key nibble (0x10 name, 0x20 extension, 0x30 size, 0x40 date,
// 0 the order the file system returned), the direction nibble (1 ascending, 2 descending,
// 0 appended in arrival order) and whether names compare naturally.
struct FolderOrder {
    uint32_t mode = 0x11;
    bool natural = true;
};
// The tree follows the file list's sort mode unless `foldernosort` fixes it to name ascending.
FolderOrder TreeOrder(uint32_t sortmode, bool foldernosort, bool intelisort);
// < 0, 0, > 0 for the order's key, always ascending; 0 for the same node.
int CompareFolderNodes(const FolderNode& a, const FolderNode& b, const FolderOrder& order);
// Whether a new node goes before an existing sibling: equal nodes keep their arrival order.
bool GoesBefore(const FolderNode& existing, const FolderNode& added, const FolderOrder& order);
// The nodes in tree order, equal ones in their present order (a stable sort).
void SortFolderNodes(std::vector<FolderNode*>& nodes, const FolderOrder& order);

// Fills a node's attributes, letters, time and picture from what the listing found.
void SetFolderInfo(FolderNode& node, DWORD attributes, uint64_t lastWrite, bool locked, bool shared);
// A child that the listing found, appended to the parent's array with its index.
FolderNode& AppendFolderNode(FolderNode& parent, const FindRecord& record, bool locked, bool shared);

// The root's path followed by each name from the root down, each with a trailing "\".
std::wstring FolderNodePath(const std::wstring& rootPath, const FolderNode* node);
// The first child whose name equals `name` exactly (case-sensitive), or null.
FolderNode* FindChildExact(const FolderNode& parent, std::wstring_view name);
// The first child whose name equals `name` without regard to case, or null.
FolderNode* FindChildNoCase(const FolderNode& parent, std::wstring_view name);
// The node of a path below the root path (case-insensitive components), without listing;
// null when the path is outside the root or a component is not in the model.
FolderNode* FindNodeInModel(FolderNode& root, const std::wstring& rootPath, const std::wstring& path);
// The folder itself when it exists, else its nearest existing ancestor; never above the root
// path (answered as it is when nothing below it exists). No trailing "\" except a drive root's.
std::wstring NearestExistingFolder(const std::wstring& path, const std::wstring& rootPath,
                                   DirectoryLister& lister = Lister());
// Whether `node` is `ancestor` or lies below it.
bool IsSameOrBelow(const FolderNode* node, const FolderNode* ancestor);

// What a listing or reconcile pass asks of the tree it feeds; a pass without a tree leaves it out.
class FolderTreeSink {
public:
    virtual ~FolderTreeSink() = default;
    // Whether the node is shown under the current filter.
    virtual bool Visible(const FolderNode& node) const = 0;
    // Gives tree items to the visible children of `parent` that have none, in tree order.
    virtual void InsertChildItems(FolderNode& parent) = 0;
    // The node's picture, attributes or time changed: its item is updated and repainted.
    virtual void RefreshItem(FolderNode& node) = 0;
    // The node leaves the model: its item goes (the children's items go with it).
    virtual void DeleteItem(FolderNode& node) = 0;
};

// How a pass is run: its cancellation, its gauge and its pumping. Every member may be empty.
struct FolderPassHooks {
    // True when the pass must stop (a newer listing started, the root was switched).
    std::function<bool()> cancelled;
    // Called for every entry; pumps pending messages now and then (on a timer, not per entry).
    std::function<void()> tick;
    // The number of subfolders found by the first pass over a folder (the gauge's range).
    std::function<void(size_t count)> counted;
    // One subfolder done (the gauge's step).
    std::function<void()> step;
    const SharedFolders* shared = nullptr;  // null: no share marks
    // A listing with probes leaves its subfolders unprobed (and unchecked for locks): the tree
    // probes each when it first shows the item (ProbeFolderNode).
    bool deferProbes = false;
};

// Lists the subfolders of `node` (at `path`) into the model. Depth 1 probes (stops at the first
// subfolder), depth 2 lists all. With `recurse`, each subfolder that can be listed is probed;
// a subfolder that cannot be opened becomes locked. A node already Listed is left alone; one
// that cannot be opened becomes Probed | ListFailed. Returns false only when cancelled (the
// node's flags then stay as they were before the pass set them).
bool EnumerateFolderNode(FolderNode& node, const std::wstring& path, int depth, bool recurse,
                         const FolderPassHooks& hooks, DirectoryLister& lister = Lister());

// Whether a node still waits for its probe (neither probed nor listed, not locked).
bool AwaitsProbe(const FolderNode& node);
// The probe a listing left to the tree: one subfolder at most; a folder that cannot be opened
// becomes locked. Answers whether the node changed its look (it became locked).
bool ProbeFolderNode(FolderNode& node, const std::wstring& path, DirectoryLister& lister = Lister());

// Reconciles the model below `node` with the disk: new folders are added, known ones refreshed
// (and given items when visible and `insert`), vanished ones removed. A node that is only
// Probed keeps only its first subfolder. With `recurse` the children are reconciled too (only
// nodes that are Listed or Probed, so that the pass never runs deeper than the model).
// Returns false when cancelled.
struct ReconcileOptions {
    bool recurse = true;
    bool refresh = true;
    bool insert = true;
};
bool ReconcileFolderNode(FolderNode& node, const std::wstring& path, const ReconcileOptions& options,
                         FolderTreeSink* sink, const FolderPassHooks& hooks, DirectoryLister& lister = Lister());

// Re-reads a node's attributes and time and recomputes its picture; answers the change mask
// (1 attributes, 2 picture, 4 time).
enum : uint32_t { FOLDER_CHANGED_ATTRIBUTES = 1, FOLDER_CHANGED_IMAGE = 2, FOLDER_CHANGED_TIME = 4 };
uint32_t RefreshFolderNode(FolderNode& node, DWORD attributes, int image, const TimeRecord& time);
// The same from what the disk says of the folder: its own attribute bits and time, the lock and
// share marks given, this program's other marks kept.
uint32_t RefreshFolderNodeFromDisk(FolderNode& node, DWORD attributes, uint64_t lastWrite, bool locked, bool shared);

// Removal options.
enum : uint32_t {
    REMOVE_DETACH = 0x1,     // out of the parent's array, and freed
    REMOVE_ITEM = 0x2,       // the tree item goes
    REMOVE_CHILDREN = 0x4,   // the children first, last to first
    REMOVE_REPAINT = 0x100,  // the removed item's area is repainted
};
// Removes a node. Every pointer to a node that leaves is cleared first: the idle cursors and the
// remembered caret node of the roots, and whatever subscribed to FolderNodeRemoved().
void RemoveFolderNode(FolderNode* node, uint32_t options, FolderTreeSink* sink = nullptr);
// Removes the children whose seen mark is clear, last first, in one pass over the array.
void RemoveUnseenChildren(FolderNode& parent, FolderTreeSink* sink);

// Without its last component ("X:\\a\\b\\" becomes "X:\\a\\").
void StripLastComponent(std::wstring& path);
// Moves an idle walk standing in `top`'s subtree on to the node its pre-order walk reaches after
// that subtree; past the walk's start the walk ends (an empty cursor).
void MoveIdleCursorPast(FolderIdleCursor& cursor, const FolderNode& top);

// Called with every node that is about to leave the model (each node of a removed subtree);
// the folder selector and the pane forget what they keep of it.
HookList<void(const FolderNode* node)>& FolderNodeRemoved();

// Forgets the tree items of one view in a whole model.
void ForgetTreeItems(FolderNode& root, int view);

// Counts the nodes of a model (for tests and the gauge).
size_t CountFolderNodes(const FolderNode& root);

} // namespace zrx
