/*
 * Posts list and re-sort requests as one message, told apart by wParam: the address of a heap
 * string asks for that folder, 0 for a re-sort.
 */
#include "zrx/browse/ListRequest.h"

namespace zrx {

bool PostListRequest(HWND main, const std::wstring& folder, DWORD attributes)
{
    auto path = std::make_unique<std::wstring>(folder);
    if (!main || !::PostMessageW(main, WM_ZRX_LIST_FOLDER, reinterpret_cast<WPARAM>(path.get()), attributes))
        return false;
    path.release();  // the receiver's now
    return true;
}

bool PostResortRequest(HWND main, uint32_t sortMode)
{
    return main && ::PostMessageW(main, WM_ZRX_LIST_FOLDER, 0, static_cast<LPARAM>(sortMode));
}

// Call it once per message: each call takes ownership of the same pointer, so a second would free
// it twice.
std::unique_ptr<std::wstring> TakeListRequestPath(WPARAM wParam)
{
    return std::unique_ptr<std::wstring>(reinterpret_cast<std::wstring*>(wParam));
}

} // namespace zrx
