/*
 * Turns full paths into items of folder and name, in the order given and with duplicates kept.
 * Both builders cut the text with SplitPath; PathListFromPaths then asks the file system about the
 * item and fills in its attributes.
 */
#include "zrx/fileops/PathList.h"

#include <optional>

#include "common/LongPath.h"
#include "zrx/core/CommandStates.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {

namespace {

// Folder (with its backslash) and name of a full path; none for a relative path or a root.
std::optional<PathItem> SplitPath(const std::wstring& given)
{
    // `C:\a\b\` gives the folder `C:\a\` and the name `b`. `C:\` shrinks to `C:`, which has no
    // backslash left, and gives none.
    std::wstring path = given;
    if (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 == path.size())
        return std::nullopt;
    return PathItem{path.substr(0, slash + 1), path.substr(slash + 1), 0};
}

} // namespace

PathList PathListFromNames(const std::vector<std::wstring>& paths)
{
    PathList list;
    for (const std::wstring& path : paths)
        if (std::optional<PathItem> item = SplitPath(path))
            list.push_back(std::move(*item));
    return list;
}

PathList PathListFromPaths(const std::vector<std::wstring>& paths)
{
    PathList list;
    for (const std::wstring& path : paths) {
        std::optional<PathItem> item = SplitPath(path);
        if (!item)
            continue;
        FindRecord record;
        if (!Files().Examine(item->FullPath(), record))
            continue;
        // Only whether the folder can be listed matters, so the callback keeps nothing and returns
        // false. A folder link is kept without this test.
        if (IsFolderRecord(record) && !IsFolderLink(record) &&
            !Files().List(item->FullPath(), [](const FindRecord&) { return false; }))
            continue;  // locked
        item->attributes = record.attributes;
        item->reparseTag = record.reparseTag;
        list.push_back(std::move(*item));
    }
    return list;
}

} // namespace zrx
