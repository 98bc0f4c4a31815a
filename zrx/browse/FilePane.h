#pragma once
// The file list pane: the list view 10002 in the pane container, showing the FileList model as an
// owner-data list whose items the pane paints itself, with the list request (WM_USER+10), the
// icon pass on the main loop, the list's commands and the links the other browsing features use.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "zrx/browse/ColumnLayout.h"
#include "zrx/browse/FileList.h"

namespace zrx {

constexpr int kFileListId = 10002;
constexpr UINT WM_ZRX_LIST_PARTNER = WM_USER + 1;   // wParam: the wheel partner
constexpr UINT WM_ZRX_LIST_HOT_ITEM = WM_USER + 21;  // answers the hot item or -1
constexpr UINT WM_ZRX_LIST_HOT_FLAG = WM_USER + 23;  // answers the hot flag
constexpr UINT WM_ZRX_LIST_SET_HOT = WM_USER + 24;   // wParam: the new hot flag; answers the old one
constexpr UINT WM_ZRX_LIST_HOT_CHANGED = WM_USER + 25;  // to the container: wParam the hot item, lParam the list
constexpr UINT WM_ZRX_LIST_FULL_VIEW = WM_USER + 26;    // wParam: view index to scroll fully into view
constexpr UINT WM_ZRX_LIST_ICONS_DUE = WM_USER + 27;    // the icon pass has results

// An entry handed to a drag: the list knows which names are folders.
struct DraggedEntry {
    std::wstring name;
    bool folder = false;
};

// Call points of features not in this pane (context menus, drag and drop, opening a file, the
// properties dialog). An empty entry does nothing.
struct FileListSeams {
    // Opens a file with its association, its folder as the working folder.
    std::function<bool(const std::wstring& path, const std::wstring& folder)> openFile;
    // The shell's properties dialog of a path.
    std::function<bool(HWND owner, const std::wstring& path)> showProperties;
    // Starts a drag of these entries from the folder.
    std::function<void(const std::wstring& folder, const std::vector<DraggedEntry>& entries)> startDrag;
    // The folder menu of the current folder / the item menu of one entry, at a screen point.
    std::function<void(const std::wstring& folder, POINT screen)> folderMenu;
    std::function<void(const std::wstring& path, POINT screen)> itemMenu;
    // Files dropped from other programs onto `destination` (copied with the copy dialog).
    std::function<void(const std::vector<std::wstring>& files, const std::wstring& destination)> dropFiles;
    // The list as a drop target whose drops reach the container as WM_DROPFILES; registered when
    // the pane is made and revoked when it goes.
    std::function<void(HWND list, HWND container)> registerDropTarget;
    std::function<void(HWND list)> revokeDropTarget;
};
FileListSeams& FileListHooks();
void ResetFileListHooks();

// Startup: the pane, the list request, the loop hooks, the commands and ListLinks().
void RegisterFileList();

HWND FileListWindow();
FileList& CurrentFileList();
const ColumnLayout& FileListLayout();
// The folder on view (with trailing "\"), empty before the first listing.
const std::wstring& FileListFolder();
// The list shows the locked look (a folder marked locked, or one that could not be listed).
bool FileListShowsLockedLook();
// A listing is running (its phases pump messages).
bool FileListListing();
// The cursor item (the list's selected item), or -1.
int FileListCursor();
// Puts the cursor on a view index (focused, selected, scrolled into view).
void SetFileListCursor(int viewIndex);
// Set by the drop target while a drag is over the list (auto-scroll, hot folders).
std::atomic<bool>& FileListDragOver();
// Drops onto the list are refused while a listing runs.
bool FileListDropAllowed();

// The listing itself (WM_FILE_ListUp): with a path lists that folder (rescanning when `rescan`
// or when the folder differs from the scanned one), without one re-sorts with `mode`.
void ListFileFolder(const std::wstring& folder, DWORD attributes, bool rescan = false);
void ResortFileList(uint32_t mode);

// Auto-scroll while dragging: adds `elapsed` while the pointer is in a margin and answers the
// columns to scroll (-1 left, 1 right, 0 none); outside the margins the accumulator returns to 0.
int AutoScrollStep(uint64_t& accumulator, uint64_t elapsed, int pointerX, int clientWidth, int margin, int period);
// The scroll margin: the folder list font's pixel height.
int ScrollMarginFor(LONG fontHeight, int dpiY);

} // namespace zrx
