/*
 * Carries the rename, attribute and new folder commands from the menu to their dialogs. A handler
 * first settles what it works on, and beeps when a file job is running or nothing fits. For a new
 * folder, the state of list and tree is gathered into a plain struct, and PickNewFolderParent
 * chooses from that alone, without asking a window. RegisterRenameCommands connects the handlers
 * to their command ids.
 */
#include "zrx/fileops/RenameCommands.h"

#include "common/LongPath.h"
#include "common/UiContext.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/fileops/FileJobGate.h"
#include "zrx/fileops/OperationBracket.h"
#include "zrx/fileops/RenameDialog.h"

namespace zrx {
namespace {

// The entries a command works on, none (with a beep) while a file job runs or nothing fits.
std::optional<DeleteSelection> CommandSelection(bool rootNodeAllowed = false)
{
    // Stays empty while a file job runs, so both refusals end in the same beep and callers only
    // test for a value.
    std::optional<DeleteSelection> selection;
    if (!FileJobRunning())
        selection = PickDeleteSelection(GatherSelectionSources(), rootNodeAllowed);
    if (!selection)
        ::MessageBeep(MB_ICONEXCLAMATION);
    return selection;
}

void OnRename(HWND, UINT, UINT, HWND)
{
    if (std::optional<DeleteSelection> selection = CommandSelection())
        RenameEntries(selection->base, selection->names);
}

void OnAttribute(HWND, UINT, UINT, HWND)
{
    // The root folder of a root may take attributes, asked for from the list.
    if (std::optional<DeleteSelection> selection = CommandSelection(true))
        ChangeAttributes(selection->base, selection->names);
}

NewFolderSources GatherNewFolderSources()
{
    NewFolderSources sources;
    sources.listFocused = CurrentFocusedPane() == FocusedPane::List;
    sources.listFolder = FileListFolder();
    // Without an entry at the cursor, or a caret node below, the fields keep their defaults: no
    // entry, an empty path, not locked.
    if (const FileEntry* cursor = CurrentFileList().Shown(FileListCursor())) {
        sources.cursorEntry = NameEntry{cursor->FullName(), (cursor->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        sources.cursorLocked = (cursor->attributes & ATTR_LOCKED) != 0;
    }
    if (const FolderNode* node = CallLink(TreeLinks().caretNode, static_cast<const FolderNode*>(nullptr))) {
        sources.treeFolder = MainTreeNodePath(node);
        sources.treeLocked = (node->attributes & ATTR_LOCKED) != 0;
    }
    return sources;
}

void OnNewFolder(HWND, UINT, UINT, HWND)
{
    RootRecord* root = CurrentRoot();
    std::optional<std::wstring> parent;
    if (root && !FileJobRunning())
        parent = PickNewFolderParent(GatherNewFolderSources());
    if (!parent) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Built before the dialog takes the focus, so that it remembers the pane in use now. When the
    // dialog is cancelled, the early return gives the focus back to that pane.
    OperationBracket bracket;
    std::wstring shown = CallLink(ListLinks().folder, std::wstring());
    std::wstring createdParent, createdName;
    if (RunNewFolderDialog(Ui().mainWindow, root->path, *parent, shown.empty() ? *parent : shown, &createdParent,
                           &createdName) != IDOK)
        return;
    // In the list, where the change monitor selects the new folder; else in the tree.
    std::wstring listed = CallLink(ListLinks().folder, std::wstring());
    // With the list on `C:\work`, a folder made in `C:\work\` sends the focus to the list, and one
    // made in `C:\work\old\` sends it to the tree.
    bool inList = !listed.empty() && ::CompareStringOrdinal(WithTrailingSlash(listed).c_str(), -1,
                                                            WithTrailingSlash(createdParent).c_str(), -1,
                                                            TRUE) == CSTR_EQUAL;
    bracket.SetPane(inList ? FocusedPane::List : FocusedPane::Tree);
}

} // namespace

std::optional<std::wstring> PickNewFolderParent(const NewFolderSources& sources)
{
    // With the focused list on `C:\work`, the folder `old` at the cursor gives `C:\work\old\`,
    // while a file or `..` gives `C:\work\`.
    if (sources.listFocused && !sources.listFolder.empty() && sources.cursorEntry &&
        sources.cursorEntry->folder && sources.cursorEntry->name != L".." && sources.cursorEntry->name != L".") {
        // A locked folder at the cursor ends the choice; falling through would quietly create the
        // new folder one level higher.
        if (sources.cursorLocked)
            return std::nullopt;
        return WithTrailingSlash(sources.listFolder) + sources.cursorEntry->name + L"\\";
    }
    if (!sources.listFolder.empty())
        return WithTrailingSlash(sources.listFolder);
    // The tree counts only when the list shows no folder, so its lock does not matter before this
    // point.
    if (sources.treeFolder.empty() || sources.treeLocked)
        return std::nullopt;
    return WithTrailingSlash(sources.treeFolder);
}

void RegisterRenameCommands()
{
    RegisterCommand(IDM_RENAME, OnRename);
    RegisterCommand(IDM_NEW_FOLDER, OnNewFolder);
    RegisterCommand(IDM_ATTRIBUTE, OnAttribute);
}

} // namespace zrx
