#pragma once
// Renaming one entry in its folder and making a new folder, on the FileSystem seam: the checks of
// the typed name, an existing name refused, a change of letter case allowed.
#include <string>

namespace zrx {

enum class NameOutcome {
    Done,
    Invalid,  // the typed name cannot be a name: nothing happens
    Exists,   // the same name, or another entry holds it
    Failed,   // the system refused
};

struct RenameResult {
    NameOutcome outcome = NameOutcome::Failed;
    std::wstring name;  // the name made (trailing blanks and dots dropped)
};

// Renames folder + oldName to folder + the typed new name; `folder` with its trailing backslash.
// The new name is always one component in the same folder, so a rename never moves an entry.
RenameResult RenameInFolder(const std::wstring& folder, const std::wstring& oldName, const std::wstring& newName);

// Creates parent + the typed name as a folder.
RenameResult CreateNamedFolder(const std::wstring& parent, const std::wstring& name);

} // namespace zrx
