#pragma once
// The commands Delete (1110) and Delete Folder (1320), and the selection they hand to the job.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "zrx/fileops/NameList.h"

namespace zrx {

struct DeleteSelection {
    std::wstring base;  // with trailing backslash
    NameList names;
};

// What the panes offer: the tree's current folder (path with or without its trailing backslash
// and its attribute word, none without a caret) and the file list's folder with its marked
// entries, or its cursor entry when none is marked.
struct DeleteSources {
    bool treeFocused = false;
    bool listFocused = false;
    std::wstring treeFolder;
    std::optional<DWORD> treeAttributes;
    std::wstring listFolder;
    struct Entry {
        std::wstring name;
        DWORD attributes = 0;
    };
    std::vector<Entry> listEntries;
};

// The tree's folder when the tree has the focus; otherwise the list's entries, and the tree's
// folder when the list offers none. Locked folders, roots of a root and drive or share roots are
// never taken.
// `rootNodeAllowed` (Attribute, while the list has the focus) lets the root folder of a root be
// taken as the tree's folder.
std::optional<DeleteSelection> PickDeleteSelection(const DeleteSources& sources, bool rootNodeAllowed = false);

// What the panes offer now (the focus, the tree's caret, the list's marked or cursor entries).
// Rename, New Folder, Attribute, Cut and Copy pick from it with PickDeleteSelection's rules.
DeleteSources GatherSelectionSources();

// Startup: registers both commands.
void RegisterDeleteCommands();

} // namespace zrx
