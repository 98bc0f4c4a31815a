#include "zrx/browse/DroppedFiles.h"

namespace zrx {

std::vector<std::wstring> TakeDroppedPaths(HDROP drop)
{
    std::vector<std::wstring> paths;
    UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        if (::DragQueryFileW(drop, i, path.data(), length + 1) == 0)
            continue;
        path.resize(length);
        paths.push_back(std::move(path));
    }
    ::DragFinish(drop);
    return paths;
}

} // namespace zrx
