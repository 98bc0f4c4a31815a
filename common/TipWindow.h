#pragma once
// The program's tip window (classes "QXTOOLTIPS" and "QXTOOLTIPSSHADOW"): a topmost popup that
// shows its window text in one line at a given place, without taking activation.
#include <windows.h>

#include <string>

namespace zrx {

inline constexpr DWORD kTipLayered = 0x100;    // layered, click-through, alpha 254
inline constexpr DWORD kTipShadow = 0x80000;   // drop shadow

HWND CreateTipWindow(HWND owner, HINSTANCE module, DWORD flags);
// Sizes the tip to `text` and shows it with its top-left corner at the screen point.
void ShowTipWindow(HWND tip, const std::wstring& text, POINT at);
void HideTipWindow(HWND tip);

} // namespace zrx
