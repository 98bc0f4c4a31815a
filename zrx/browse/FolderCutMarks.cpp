#include "zrx/browse/FolderCutMarks.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/FolderModel.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/RootRecord.h"

namespace zrx {
namespace {

constexpr UINT kMostFiles = 100000;  // a drop list longer than this is read no further

std::set<std::wstring> g_cut;

std::wstring Key(const std::wstring& folder)
{
    std::wstring key = WithTrailingSlash(PlainPath(folder));
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

class ClipboardScope {
public:
    ClipboardScope() : m_open(::OpenClipboard(nullptr) != FALSE) {}
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    ~ClipboardScope()
    {
        if (m_open)
            ::CloseClipboard();
    }
    bool Open() const { return m_open; }

private:
    bool m_open;
};

} // namespace

std::set<std::wstring> ReadClipboardCutFolders()
{
    std::set<std::wstring> cut;
    static const UINT effectFormat = ::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT);
    ClipboardScope clipboard;
    if (!clipboard.Open() || !::IsClipboardFormatAvailable(CF_HDROP) || !::IsClipboardFormatAvailable(effectFormat))
        return cut;
    HGLOBAL effectData = ::GetClipboardData(effectFormat);
    if (!effectData || ::GlobalSize(effectData) < sizeof(DWORD))
        return cut;
    DWORD effect = 0;
    {
        GlobalLockScope<DWORD> lock(effectData);
        if (!lock.get())
            return cut;
        effect = *lock.get();
    }
    if (!(effect & DROPEFFECT_MOVE))
        return cut;
    HDROP drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    if (!drop)
        return cut;
    UINT count = std::min(::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), kMostFiles);
    for (UINT i = 0; i < count; ++i) {
        UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0 || length > 32767)
            continue;
        std::wstring path(length + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), length + 1));
        cut.insert(Key(path));
    }
    return cut;
}

bool IsCutFolder(const std::wstring& folder) { return !g_cut.empty() && g_cut.count(Key(folder)) > 0; }

void RefreshCutMarks()
{
    g_cut = ReadClipboardCutFolders();
    bool changed = false;
    for (RootRecord& root : Roots()) {
        if (!root.rootNode)
            continue;
        std::vector<std::pair<FolderNode*, std::wstring>> stack{{root.rootNode.get(), WithTrailingSlash(root.path)}};
        while (!stack.empty()) {
            auto [node, path] = stack.back();
            stack.pop_back();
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
            ::InvalidateRect(tree, nullptr, FALSE);
}

} // namespace zrx
