/*
 * Keeps the set of folders named on the clipboard and answers whether a folder is in it.
 * SetClipboardFolderMarks replaces the set, then walks the nodes of the roots and asks IsCutFolder
 * for each path. The same question can come from the loop thread, so the set is touched only under
 * g_cutLock.
 */
#include "zrx/browse/FolderCutMarks.h"

#include <windows.h>

#include <mutex>
#include <vector>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/FolderModel.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/RootRecord.h"

namespace zrx {
namespace {

std::set<std::wstring> g_cut;
std::mutex g_cutLock;  // the background folder walk asks from the loop thread

std::wstring Key(const std::wstring& folder)
{
    std::wstring key = WithTrailingSlash(PlainPath(folder));
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

} // namespace

bool IsCutFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(g_cutLock);
    return !g_cut.empty() && g_cut.count(Key(folder)) > 0;
}

void SetClipboardFolderMarks(std::set<std::wstring> folders)
{
    {
        // This lock has to end before the walk below: IsCutFolder takes the same std::mutex, which
        // a thread cannot lock twice.
        std::lock_guard<std::mutex> lock(g_cutLock);
        g_cut = std::move(folders);
    }
    bool changed = false;
    for (RootRecord& root : Roots()) {
        if (!root.rootNode)
            continue;
        std::vector<std::pair<FolderNode*, std::wstring>> stack{{root.rootNode.get(), WithTrailingSlash(root.path)}};
        while (!stack.empty()) {
            auto [node, path] = stack.back();
            stack.pop_back();
            // A root node has no parent and so stays unmarked, even when its own path is in the
            // set.
            bool cut = node->parent && IsCutFolder(path);
            if (node->cutMark != cut) {
                node->cutMark = cut;
                changed = true;
            }
            for (FolderChild& child : node->children)
                stack.emplace_back(child.node.get(), path + child.node->name + L"\\");
        }
    }
    if (changed)
        if (HWND tree = FolderTreeWindow(kMainTreeView))
            ::InvalidateRect(tree, nullptr, TRUE);  // the cut fill reaches past the items
}

} // namespace zrx
