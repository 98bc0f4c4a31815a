#pragma once
// The items a copy or move job processes: files and folders of one source folder.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zrx {

struct PathItem {
    std::wstring folder;     // the source folder, with trailing "\"
    std::wstring name;       // the entry's own name, exactly as listed
    DWORD attributes = 0;    // file system bits plus the program's ATTR_ flags
    // Filled by the counting pass for a folder: everything below it.
    uint32_t foldersBelow = 0;
    uint32_t filesBelow = 0;
    DWORD reparseTag = 0;    // the kind of a reparse point (links are told by it)

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // folder + name; a folder without its trailing backslash.
    std::wstring FullPath() const { return folder + name; }
};
using PathList = std::vector<PathItem>;

// Builds the list from full paths (a trailing backslash is dropped); paths that cannot be
// examined and locked folders are left out.
PathList PathListFromPaths(const std::vector<std::wstring>& paths);
// The same split without looking at the disk (attributes left 0): for marks, which only compare
// names.
PathList PathListFromNames(const std::vector<std::wstring>& paths);

} // namespace zrx
