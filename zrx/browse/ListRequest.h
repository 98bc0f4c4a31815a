#pragma once
// The list request to the main window (WM_USER+10): list a folder into the file list, or
// re-sort the current list. The folder path travels as an owned string the receiver frees.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zrx {

constexpr UINT WM_ZRX_LIST_FOLDER = WM_USER + 10;

// wParam: the owned path; lParam: the folder's attributes. False when it could not be posted
// (the string is then freed here).
bool PostListRequest(HWND main, const std::wstring& folder, DWORD attributes);
// wParam 0; lParam: the new sort mode.
bool PostResortRequest(HWND main, uint32_t sortMode);
// The receiver's side: the path, or null for a re-sort.
std::unique_ptr<std::wstring> TakeListRequestPath(WPARAM wParam);

} // namespace zrx
