#pragma once
// What the browsing features ask of each other. Each feature fills the entries it provides when
// it is registered at startup; tests fill them with fakes. An entry left empty means the feature
// is not there (callers then do nothing). All entries run on the user interface thread.
#include <windows.h>

#include <functional>
#include <string>

#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/FolderNode.h"

namespace zrx {

struct RootRecord;

// Provided by the folder tree (view slot 0).
struct FolderTreeLinks {
    // Selects the folder in the tree, listing the nodes on the way; false when it is not found.
    std::function<bool(const std::wstring& folder)> openFolder;
    // Selects the parent of the current folder; false at the root.
    std::function<bool()> goToParent;
    // The tree's caret node, or null.
    std::function<const FolderNode*()> caretNode;
    std::function<HWND()> window;  // the tree view
};

// Provided by the file list.
struct FileListLinks {
    std::function<void()> cancelIdle;          // FILE_CalcelIdle
    std::function<void()> clear;               // empty the list and its model (a root switch)
    std::function<std::wstring()> cursorName;  // the cursor entry's full name, or empty
    // Lists a folder at once instead of through the posted request (a caller that selects an
    // entry right after, such as a rename, needs the list filled on return).
    std::function<void(const std::wstring& folder, DWORD attributes)> listNow;
    // Puts the cursor on the entry of that name in the listed folder; false when it is not there.
    std::function<bool(const std::wstring& name)> selectEntry;
    std::function<HWND()> window;  // the list view
    // Changes found on disk in the folder on view: an entry at its sorted position (answers its
    // view index, -1 when filtered out or not listed), removed by full name, or refreshed from a
    // new record of the same name (false when no such entry).
    std::function<int(const FindRecord& record)> insertEntry;
    std::function<bool(const std::wstring& fullName)> removeEntry;
    std::function<bool(const FindRecord& record)> updateEntry;
    // The entry `oldName` takes the record's name and facts and moves to its sorted place, the
    // cursor and mark staying on it; false when `oldName` is not listed or the new name is.
    std::function<bool(const std::wstring& oldName, const FindRecord& record)> renameEntry;
    // The folder listed (with trailing "\"), empty before the first listing.
    std::function<std::wstring()> folder;
    // Icon, overlay and cut mark fetched again for one entry (false when no such entry) or, by
    // the background pass, for all; repainted when changed.
    std::function<bool(const std::wstring& fullName)> refreshEntry;
    std::function<void()> refreshAll;
    // The folder and file counts of the status line, from the list's scan.
    std::function<void()> refreshCounts;
};

// Provided by the path, mode and gauge bars and the roots.
struct BarLinks {
    // Puts the path into the path box and its history; answers its index in the history.
    std::function<int(const std::wstring& path, bool caretAtEnd)> setPathText;
    // The current root's text in the first part of the status line.
    std::function<void()> updateRootStatus;
    // Selects the root of a path if needed and opens the folder; false when no root holds it.
    std::function<bool(const std::wstring& path)> openPathInRoot;
};

// Provided by change monitoring.
struct MonitorLinks {
    std::function<void(RootRecord* root)> setMonitoredRoot;  // null: stop watching
    std::function<void()> releaseQueue;                      // UPDATE_ReleaseFileThreadBuffer
    std::function<void()> clearCallback;                     // forget the one-shot callback
    std::function<void()> eraseFileOverlays;                 // UPDATE_EraseOverlayFileList
    // The folder on view, on every folder change: the queueing filter compares with a copy of it.
    std::function<void(const std::wstring& folder)> setCurrentFolder;
};

FolderTreeLinks& TreeLinks();
FileListLinks& ListLinks();
BarLinks& BarsLinks();
MonitorLinks& MonitoringLinks();

// Calls the entry when it is filled; answers `otherwise` when it is not.
template <typename R, typename... Params, typename... Args>
R CallLink(const std::function<R(Params...)>& link, R otherwise, Args&&... args)
{
    return link ? link(std::forward<Args>(args)...) : otherwise;
}
template <typename... Params, typename... Args>
void CallLink(const std::function<void(Params...)>& link, Args&&... args)
{
    if (link)
        link(std::forward<Args>(args)...);
}

} // namespace zrx
