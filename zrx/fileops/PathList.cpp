#include "zrx/fileops/PathList.h"

#include "common/LongPath.h"
#include "zrx/core/CommandStates.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {

PathList PathListFromPaths(const std::vector<std::wstring>& paths)
{
    PathList list;
    for (const std::wstring& given : paths) {
        std::wstring path = given;
        if (path.size() > 1 && path.back() == L'\\')
            path.pop_back();
        size_t slash = path.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash + 1 == path.size())
            continue;  // a relative path or a drive root
        FindRecord record;
        if (!Files().Examine(path, record))
            continue;
        DWORD attributes = record.attributes;
        if (IsFolderRecord(record) && !IsFolderLink(record) && !Files().List(path, [](const FindRecord&) { return false; }))
            continue;  // locked
        PathItem item{path.substr(0, slash + 1), path.substr(slash + 1), attributes};
        item.reparseTag = record.reparseTag;
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace zrx
