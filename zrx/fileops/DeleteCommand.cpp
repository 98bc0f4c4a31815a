/*
 * Turns the state of the panes into one base folder plus names and hands that to the delete job.
 * GatherSelectionSources reads the focus, the caret node and the list into plain data,
 * PickDeleteSelection applies the rules to that data without touching a window, and OnDelete joins
 * the two and beeps when nothing may be taken.
 */
#include "zrx/fileops/DeleteCommand.h"

#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/Settings.h"
#include "zrx/fileops/DeleteJob.h"
#include "zrx/fileops/OperationBracket.h"

namespace zrx {
namespace {

// Offers the tree's folder as a single folder entry under its parent. ATTR_LOCKED is refused in
// both modes; rootNodeAllowed only lifts ATTR_ROOT from the mask. No caret, or a path that
// SplitFolderPath cannot split, gives nullopt.
std::optional<DeleteSelection> TreeSelection(const DeleteSources& sources, bool rootNodeAllowed)
{
    const DWORD refused = rootNodeAllowed ? ATTR_LOCKED : ATTR_LOCKED | ATTR_ROOT;
    if (!sources.treeAttributes || (*sources.treeAttributes & refused))
        return std::nullopt;
    auto split = SplitFolderPath(sources.treeFolder);
    if (!split)
        return std::nullopt;
    return DeleteSelection{split->first, NameList{NameEntry{split->second, true}}};
}

} // namespace

DeleteSources GatherSelectionSources()
{
    DeleteSources sources;
    sources.treeFocused = CurrentFocusedPane() == FocusedPane::Tree;
    sources.listFocused = CurrentFocusedPane() == FocusedPane::List;
    if (const FolderNode* node = CallLink(TreeLinks().caretNode, static_cast<const FolderNode*>(nullptr))) {
        sources.treeFolder = MainTreeNodePath(node);
        sources.treeAttributes = node->attributes;
    }
    sources.listFolder = FileListFolder();
    const FileList& list = CurrentFileList();
    for (const FileEntry* entry : list.ShownEntries())
        if (entry->marked)
            sources.listEntries.push_back({entry->FullName(), entry->attributes});
    // The cursor entry counts only when nothing is marked: with two files marked and the cursor on
    // a third, the third stays out.
    if (sources.listEntries.empty())
        if (const FileEntry* cursor = list.Shown(FileListCursor()))
            sources.listEntries.push_back({cursor->FullName(), cursor->attributes});
    return sources;
}

namespace {

void OnDelete(HWND, UINT, UINT, HWND)
{
    // Shift asks again: the setting goes off until the program ends, the file keeps it.
    if (::GetKeyState(VK_SHIFT) < 0)
        Settings().deletetrash = 0;
    std::optional<DeleteSelection> selection = PickDeleteSelection(GatherSelectionSources());
    if (!selection) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    DeleteItems(selection->base, selection->names);
}

} // namespace

std::optional<DeleteSelection> PickDeleteSelection(const DeleteSources& sources, bool rootNodeAllowed)
{
    if (sources.treeFocused)
        return TreeSelection(sources, false);
    // With nothing to take from the list the tree steps in, and its root node passes only if the
    // caller allows it and the list has the focus.
    if (sources.listEntries.empty() || sources.listFolder.empty())
        return TreeSelection(sources, rootNodeAllowed && sources.listFocused);
    DeleteSelection selection{sources.listFolder, {}};
    for (const DeleteSources::Entry& entry : sources.listEntries) {
        bool folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The lock bars folders only; a file with ATTR_LOCKED passes. A locked folder, a root
        // entry and a plain file marked together give a selection of just the file.
        if (folder && (entry.attributes & ATTR_LOCKED))
            continue;
        if (entry.attributes & ATTR_ROOT)
            continue;
        selection.names.push_back({entry.name, folder});
    }
    // Only locked entries: nothing is deleted (the tree's folder is not what was pointed at).
    if (selection.names.empty())
        return std::nullopt;
    return selection;
}

void RegisterDeleteCommands()
{
    // Both ids share one handler, so the focus, not the command, decides between tree and list.
    RegisterCommand(IDM_DELETE, OnDelete);
    RegisterCommand(IDM_DELETE_FOLDER, OnDelete);
}

} // namespace zrx
