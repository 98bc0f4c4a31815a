#pragma once
// The program's look for edit fields: a character filter, a file-name mode, an Enter target, wheel
// forwarding and the selection drawn in the program's colours.
#include <windows.h>

#include "common/UiContext.h"

namespace zrx {

inline constexpr UINT kLookWheelTarget = WM_USER + 1;   // wParam: window or none
inline constexpr UINT kEditSetFilter = WM_USER + 21;    // wParam: allowed, lParam: replacements (copied)
inline constexpr UINT kEditFileNameMode = WM_USER + 22; // wParam: 1 on, 0 off
inline constexpr UINT kEditEnterTarget = WM_USER + 23;  // wParam: command id, lParam: target window

// Gives edit `id` of `dialog` the look (selection colour black when it is read-only).
bool ApplyEditLook(HWND dialog, int id);
// The same for a window at hand with the given colours; false when it already has the look.
bool ApplyEditLookToWindow(HWND edit, const LookColours& colours);

} // namespace zrx
