#pragma once
// The folder pane ("ZRX_FOLDER"): the frame inside the pane container that holds view 0's tree
// view, paints it in the program's colours, tracks the item under the pointer, shows tips for
// cut-off names and opens or scrolls folders while something is dragged over it.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace zrx {

constexpr UINT WM_ZRX_WHEEL_PARTNER = WM_USER + 1;   // to the tree: wParam the wheel partner (the file list)
constexpr UINT WM_ZRX_TREE_HOT_ITEM = WM_USER + 21;  // to the tree: answers the hot item
constexpr UINT WM_ZRX_FOLDER_TIP = WM_USER + 22;     // to the pane: wParam the hot item, lParam the tree
constexpr UINT WM_ZRX_FOLDER_AUTO_OPEN = WM_APP + 0x112;  // to the pane: wParam the item to open

// Features that come later plug in here; a call point left empty does nothing.
struct FolderPaneCalls {
    // The item menu of a folder at a screen point (the shell context menu).
    std::function<void(HWND owner, const std::wstring& folder, POINT screen)> itemMenu;
    // Dragging the caret folder out of the tree.
    std::function<void(HWND tree, const std::wstring& folder)> beginDrag;
    // Files dropped from another program onto a folder: the copy with the "ZRX - Copy" dialog.
    std::function<void(const std::vector<std::wstring>& files, const std::wstring& targetFolder)> dropFiles;
    // The tree as a drop target, registered when the pane is made and revoked when it goes.
    std::function<void(HWND tree)> registerDropTarget;
    std::function<void(HWND tree)> revokeDropTarget;
};
FolderPaneCalls& FolderPaneHooks();

// The drop target tells while a drag is over the tree: the loop then opens and scrolls folders.
void SetFolderDragOver(bool over);

bool RegisterFolderPaneClass();
// Makes the pane and its tree inside `container` and announces them as the folder pane.
HWND CreateFolderPane(HWND container);
HWND FolderPaneWindow();
// The item under the pointer.
HTREEITEM FolderHotItem();

// The folder tree's part of startup registration: the pane, its links, its commands, its idle
// job and its part of the command states.
void RegisterFolderTree();

} // namespace zrx
