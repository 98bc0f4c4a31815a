#pragma once
// The reference folders: folder names (".git", ".svn") whose changes alter the overlays of the
// whole repository around them. The text is the settings' guarded `referencefolder`; the names
// parsed from it are kept here and replaced together with it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

constexpr size_t kMaxReferenceFolders = 16;
constexpr size_t kMaxReferenceFolderChars = 31;

// Names separated by spaces (tabs count as spaces); at most 16. A name longer than 31 characters
// cannot be one of them and is left out rather than cut to a different name.
std::vector<std::wstring> ParseReferenceFolders(std::wstring_view text);

// The options dialog's change: the settings' text (written when it differs) and the names.
void SetReferenceFolderSetting(const std::wstring& text);
// A copy taken under the guard.
std::vector<std::wstring> ReferenceFolderNames();
// Parses the settings' text once at startup.
void LoadReferenceFolders();

// The repository folder of a change: walking from the item up through its folders to the root
// folder, the first of them named like a reference folder (letter case ignored) is inside the
// repository, and the folder that holds it is the answer (with trailing "\"). The root folder's
// own name does not count.
std::optional<std::wstring> FindRepositoryFolder(const std::vector<std::wstring>& names, const std::wstring& rootPath,
                                                 const std::wstring& folder, const std::wstring& name);

} // namespace zrx
