#pragma once
// The dialogs of Rename (10500), New Folder (10300) and Attribute (10600 with its progress 186),
// each run inside the operation bracket from the UI thread.
#include <windows.h>

#include <string>

#include "zrx/fileops/NameList.h"

namespace zrx {

// What one multiple rename carries from one entry's dialog to the next.
struct RenameSession {
    bool multiple = false;
    bool continueExtension = false;
    std::wstring lastExtension;  // with its dot
};

// Dialog 10500 for folder + entry (folder with its trailing backslash): IDOK once renamed,
// IDCANCEL, or 0 when the dialog could not run.
INT_PTR RunRenameDialog(HWND owner, const std::wstring& folder, const NameEntry& entry, RenameSession& session);
// Renames the names one after another; the first dialog cancelled or failing ends the sequence.
void RenameEntries(const std::wstring& folder, const NameList& names);

// Dialog 10300 starting on `parent`; `rootPath` limits stepping up and `shownFolder` is the folder
// on view. IDOK once the folder exists; `created` receives its parent and name.
INT_PTR RunNewFolderDialog(HWND owner, const std::wstring& rootPath, const std::wstring& parent,
                           const std::wstring& shownFolder, std::wstring* createdParent, std::wstring* createdName);

// Dialog 10600 for the names of `base`, then the change with its progress dialog.
void ChangeAttributes(const std::wstring& base, const NameList& names);

} // namespace zrx
