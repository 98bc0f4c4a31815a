#pragma once
// A scratch folder made the current root: library root 4, with an empty folder model.
#include <memory>
#include <string>

#include "zrx/browse/FolderNode.h"
#include "zrx/browse/RootRecord.h"

namespace zrx::test {

inline RootRecord& MakeFolderTheCurrentRoot(const std::wstring& folder)
{
    RootRecord& root = Root(kFirstLibraryRoot + 3);
    root.path = folder;
    root.displayText = L"Test (root)";
    root.rootNode = std::make_unique<FolderNode>();
    root.currentPath = folder;
    SetCurrentRootIndex(root.index);
    return root;
}

} // namespace zrx::test
