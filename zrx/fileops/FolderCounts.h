#pragma once
// Counting what a folder holds, for the progress of the file jobs.
#include <string>

namespace zrx {

struct FolderCounts {
    long long folders = 0;
    long long files = 0;
};

// Adds every folder and file below `folder` (with trailing "\"), all levels; a folder link counts
// as a folder and is never entered. Walks with a list of pending folders, not recursion, so a
// deep tree cannot exhaust the stack.
void CountBelow(const std::wstring& folder, FolderCounts& counts);

} // namespace zrx
