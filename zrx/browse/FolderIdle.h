#pragma once
// The background walk of a view's tree: node by node, in pre-order below a start node, it
// refreshes the folder picture (locked, shared, plain), the shell overlay and the cut mark, and
// marks the node ATTR_CHECKED. The loop thread runs the slow system questions; the model and the
// tree are touched only on the user interface thread, through two sent messages per step.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "zrx/browse/FolderModel.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/MainLoop.h"

namespace zrx {

// What a step asks of the system; tests put fakes in.
struct FolderIdleServices {
    std::function<bool(const std::wstring& folder)> isShared;
    std::function<bool()> overlaysEnabled;                    // `use` of ICONOVERLAY
    std::function<int(const std::wstring& folder)> overlayIndex;  // 0: none
    // The clipboard's cut state of a folder; nullopt keeps the node's mark.
    std::function<std::optional<bool>(const std::wstring& folder)> cutMark;
};
FolderIdleServices& IdleServices();
void ResetIdleServices();

// What a step found for one node.
struct FolderFacts {
    int image = kImageFolder;
    int overlay = 0;
    std::optional<bool> cut;
};
FolderFacts ComputeFolderFacts(const std::wstring& path, bool locked, int view, const FolderIdleServices& services);
// Puts the facts into the node and marks it ATTR_CHECKED; true when its look changed.
bool ApplyFolderFacts(FolderNode& node, const FolderFacts& facts);
// Moves the cursor to the next node in pre-order below its start; the walk ends (current null)
// when it would climb above the start node.
void AdvanceIdleCursor(FolderIdleCursor& cursor);
// One whole step on the calling thread: refreshes the current node (unless already checked)
// and advances. False when the walk is idle.
bool FolderIdleStepHere(FolderIdleCursor& cursor, int view, const FolderIdleServices& services,
                        FolderTreeSink* sink);

// FOLDER_InitIdle, FOLDER_SetIdle, FOLDER_CancelIdle: each under the view's idle lock.
void FolderInitIdle(RootRecord& root, int view);
void FolderSetIdle(RootRecord& root, int view, const std::wstring& path, FolderNode* start, FolderNode* current);
void FolderCancelIdle(RootRecord& root, int view);

// The loop's idle job of a view: asks the host window (a window of the user interface thread
// that passes WM_ZRX_FOLDER_IDLE to HandleFolderIdleMessage) for the node, computes its facts on
// the loop thread, and sends them back.
constexpr UINT WM_ZRX_FOLDER_IDLE = WM_APP + 0x111;
void SetFolderIdleHost(int view, HWND host);
IdleJob MakeFolderIdleJob(int view);
LRESULT HandleFolderIdleMessage(WPARAM wParam, LPARAM lParam);

// One node's step at once, on the user interface thread (checked or not): picture, overlay and
// cut mark; its items are repainted when they changed. Answers whether they did.
bool RefreshFolderNodeLook(FolderNode& node, const std::wstring& path, int view = 0);

// With `dispiconadvance`: the nodes whose items are visible in view 0 are refreshed at once, in
// pre-order from the first visible item, ending at the first one outside the client area.
void RefreshVisibleFolderNodes();

} // namespace zrx
