#pragma once
// The commands Rename (1120), New Folder (1310) and Attribute (1130).
#include <optional>
#include <string>

#include "zrx/fileops/DeleteCommand.h"

namespace zrx {

// New Folder's starting parent: with the list focused and a folder at its cursor (not locked),
// that folder; otherwise the folder on view (the tree's current folder when the list has none).
// None when the parent is locked or there is no folder at all. Paths with trailing backslash.
struct NewFolderSources {
    bool listFocused = false;
    std::wstring listFolder;
    std::optional<NameEntry> cursorEntry;  // the list's cursor entry
    bool cursorLocked = false;
    std::wstring treeFolder;
    bool treeLocked = false;
};
std::optional<std::wstring> PickNewFolderParent(const NewFolderSources& sources);

// Startup: registers the three commands.
void RegisterRenameCommands();

} // namespace zrx
