/*
 * Tallies a folder tree by listing one pending folder at a time and adding to the counts passed
 * in, which are not reset first.
 */
#include "zrx/fileops/FolderCounts.h"

#include <vector>

#include "zrx/fileops/FileSystem.h"

namespace zrx {

void CountBelow(const std::wstring& folder, FolderCounts& counts)
{
    std::vector<std::wstring> pending{folder};
    while (!pending.empty()) {
        // Taken out of the list first, because the callback pushes onto the same vector.
        std::wstring current = std::move(pending.back());
        pending.pop_back();
        Files().List(current, [&](const FindRecord& record) {
            if (!IsFolderRecord(record)) {
                ++counts.files;
                return true;
            }
            ++counts.folders;
            if (!IsFolderLink(record))
                pending.push_back(current + record.name + L"\\");
            return true;
        });
    }
}

} // namespace zrx
