#pragma once
// The selection handed to Delete and the attribute change: entry names relative to a base folder.
// Names are kept exactly as listed (";" and leading blanks are part of a name).
#include <string>
#include <vector>

namespace zrx {

struct NameEntry {
    std::wstring name;    // without a leading backslash
    bool folder = false;
};
using NameList = std::vector<NameEntry>;

// base + name, a folder with a trailing backslash. `base` carries its trailing backslash.
std::wstring EntryFullPath(const std::wstring& base, const NameEntry& entry);

// The names for a dialog label: one blank, then the names joined by " : ", folders with a
// leading backslash; names stop being added once the text reaches `limit` characters.
std::wstring JoinedNamesText(const NameList& names, size_t limit = 260);

// "%s : %d    " for each count above zero, folders first (COMMON foldercount / filecount).
std::wstring CountingText(long long folders, long long files);

// position * 100 / total per cent; a total of 0 gives 100.
float PercentOf(long long position, long long total);

} // namespace zrx
