#pragma once
// The folder tree of a view: the tree view control filled from a root's folder model. View 0 is
// the main window's tree (the folder pane), view 1 the folder selector's. Listing, setting up,
// expanding, selecting and re-sorting go through here; the model itself is FolderModel.h.
// User interface thread only, except where said.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zrx/browse/FolderModel.h"
#include "zrx/browse/RootRecord.h"

namespace zrx {

constexpr int kMainTreeView = 0;
constexpr int kSelectorTreeView = 1;

// The tree view of a view, set by the window that hosts it (null when it goes).
void SetFolderTreeWindow(int view, HWND tree);
HWND FolderTreeWindow(int view);
// The root shown in a view: the current root for view 0; the folder selector sets view 1's.
void SetFolderViewRoot(int view, RootRecord* root);
RootRecord* FolderViewRoot(int view);

// Counted redraw lock: the first lock switches the tree's drawing off, the last unlock on.
void LockFolderRedraw(int view);
void UnlockFolderRedraw(int view);
int FolderRedrawDepth(int view);

// A new listing, a root switch: running listings of the tree stop at their next folder.
void CancelFolderListing();

// FOLDER_ListUp: lists a node's subfolders (depth 1 probe, 2 all; `recurse` probes each
// subfolder; `progress` shows the gauge) and inserts them into the view's tree. True when
// listing and insertion ran to the end.
bool FolderListUp(int view, FolderNode& node, const std::wstring& path, int depth, bool recurse, bool progress);

// FORDER_SetupTree: rebuilds the whole tree of a view for a root, reconciling the model with
// the disk; the expanded branches of the model come back expanded. True when not cancelled.
bool SetupFolderTree(int view, RootRecord& root);
// Reconciles the current root's model and view 0's tree with the disk (changes were lost); when
// the folder on view went, its nearest existing ancestor is selected. True when not cancelled.
bool ReconcileFolderTree();
// A listing, set-up or reconcile of the tree is running (pumping messages): the model is in flux.
bool FolderTreeBusy();
// The tree side of a pass over the model, for callers that change the model themselves.
std::unique_ptr<FolderTreeSink> MakeFolderTreeSink(int view);
// Gives items in view 0 to what the model knows below a node that has one (it was shown again).
void InsertKnownFolderItems(FolderNode& node);
// A folder renamed on disk: the node and its items take the name, the item moves to its sorted
// place, and when the folder on view is the node or lies below it, its new path is handed on.
void RenameFolderTreeNode(FolderNode& node, const std::wstring& name);
// Rebuilds the tree of view 0 from the model alone (a filter changed), keeping the caret on the
// nearest node that is still shown.
void RebuildFolderTree();

// Walks the path from the root (case-insensitive), listing nodes on the way when `list`; selects
// the node when `select`. Null when the path is not in the root or a folder on the way is missing.
FolderNode* FindFolderNode(int view, RootRecord& root, const std::wstring& path, bool select, bool list);
// Gives the node an item (and its ancestors theirs) and makes it the caret; a node the filter
// hides leaves the caret on its nearest shown ancestor.
void SelectFolderNode(FolderNode& node, int view);
// Strips trailing components until the path exists, then finds and selects it in view 0.
void OpenNearestFolder(const std::wstring& path);
// Selects the parent of the current folder; false at the root or when it has no item.
bool GoToParentFolder();
// Re-orders every level of view 0 for a new sort mode (a no-op under `foldernosort`).
void ResortFolderTree(uint32_t sortMode);

// The rectangle of a tree item (of its text alone when `textOnly`); false when it is not shown.
bool FolderItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT& rect);

// The tree's caret node and its path (empty when none).
FolderNode* FolderCaretNode(int view);
std::wstring FolderCaretPath(int view);
// The root and path of a node of view 0's root.
std::wstring MainTreeNodePath(const FolderNode* node);

// The tree's notifications (expanding, expanded, selection changed); nullopt when not handled.
// Called by the window that hosts the tree.
bool HandleFolderTreeNotify(int view, const NMHDR* header, LRESULT& result);
// Posted to the host after an expansion started: releases the redraw lock and busy pointer of
// an expansion whose "expanded" notification never came (an item without child items).
void SettleFolderExpansion();
// Whether an expansion still holds the redraw lock and busy pointer (tests).
bool FolderExpansionPending();
// The window that receives the settle message (the pane; tests: any window of the thread).
void SetFolderSettleTarget(HWND window);
constexpr UINT WM_ZRX_FOLDER_SETTLE = WM_APP + 0x110;

// While a caller needs the file list filled on return (selecting an entry right after), the
// selection hand-off lists synchronously instead of posting the list request.
class SynchronousFolderHandOff {
public:
    SynchronousFolderHandOff();
    SynchronousFolderHandOff(const SynchronousFolderHandOff&) = delete;
    SynchronousFolderHandOff& operator=(const SynchronousFolderHandOff&) = delete;
    ~SynchronousFolderHandOff();
};

// Expands, collapses (TVE_COLLAPSE) or toggles (TVE_TOGGLE) a node's item as a user's click
// does, listing it when needed, whether or not the tree reports the change itself. The root
// never collapses.
void ExpandFolderNode(int view, FolderNode& node, UINT action);

// The tree's item of a node in a view, made visible: its ancestors expanded (with the setup flag,
// so that no listing starts) and scrolled into view.
void ExpandFolderAncestors(FolderNode& node, int view);
// Whether a tree setup is in progress (expansion notifications then list nothing).
bool FolderSetupInProgress(int view);

} // namespace zrx
