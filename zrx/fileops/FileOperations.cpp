/*
 * Connects the file list and the folder tree to the file operations by registering commands and
 * filling the two panes' hook tables. Both panes share one handler for dropped files, which starts
 * a copy job, while each has its own adapter that turns its drag into a folder and a list of
 * entries for StartDrag. Drop targets are registered later, when a pane calls its hook with its
 * window.
 */
#include "zrx/fileops/FileOperations.h"

#include <string>
#include <vector>

#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/fileops/Clipboard.h"
#include "zrx/fileops/CopyJob.h"
#include "zrx/fileops/CopyReport.h"
#include "zrx/fileops/DeleteCommand.h"
#include "zrx/fileops/DeleteJob.h"
#include "zrx/fileops/DragStart.h"
#include "zrx/fileops/OddDropTarget.h"
#include "zrx/fileops/RenameCommands.h"

namespace zrx {
namespace {

// Files dropped from other programs are always copied.
void CopyDroppedFiles(const std::vector<std::wstring>& files, const std::wstring& destination)
{
    // The job starts only when the list has something in it.
    PathList list = PathListFromPaths(files);
    if (!list.empty())
        RunCopyMoveJob(list, destination, kJobCopy);
}

void DragFromFileList(const std::wstring& folder, const std::vector<DraggedEntry>& dragged)
{
    NameList entries;
    entries.reserve(dragged.size());
    for (const DraggedEntry& entry : dragged)
        entries.push_back({entry.name, entry.folder});
    StartDrag(folder, entries);
}

void DragFromTree(HWND, const std::wstring& folder)
{
    // The tree drags one folder, so its path is split into the containing folder and the entry's
    // name; a path that does not split starts no drag.
    if (auto split = SplitFolderPath(folder))
        StartDrag(split->first, NameList{NameEntry{split->second, true}});
}

} // namespace

void RegisterFileOperations()
{
    RegisterCopyReport();
    RegisterDeleteCommands();
    RegisterRenameCommands();
    RegisterClipboardCommands();
    FileListHooks().dropFiles = CopyDroppedFiles;
    FolderPaneHooks().dropFiles = CopyDroppedFiles;
    FileListHooks().startDrag = DragFromFileList;
    FolderPaneHooks().beginDrag = DragFromTree;
    // The tree's pane reads the drops (it knows the folder under the point).
    FolderPaneHooks().registerDropTarget = [](HWND tree) {
        // The tree's hook gets only the tree window, so its parent is looked up here; the file
        // list's hook is handed its container.
        RegisterDropTarget(tree, ::GetParent(tree), DropTargetSeams{nullptr, SetFolderDragOver});
    };
    FolderPaneHooks().revokeDropTarget = RevokeDropTarget;
    FileListHooks().registerDropTarget = [](HWND list, HWND container) {
        RegisterDropTarget(list, container, DropTargetSeams{nullptr, [](bool over) { FileListDragOver() = over; }});
    };
    FileListHooks().revokeDropTarget = RevokeDropTarget;
}

} // namespace zrx
