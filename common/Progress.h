#pragma once
// The program's progress control: a standard progress bar whose window procedure is replaced so
// that it draws a gradient bar with a label over it.
#include <windows.h>

#include <string>

namespace zrx {

inline constexpr UINT kProgressFullScreenRange = WM_USER + 100;  // range 0 .. screen width
inline constexpr UINT kProgressSetPercent = WM_USER + 101;       // wParam: float percent bits
inline constexpr UINT kProgressAnimate = WM_USER + 102;          // lParam != 0 starts, 0 stops

struct ProgressColours {
    COLORREF runningTop, runningBottom;
    COLORREF finishedTop, finishedBottom;
    COLORREF emptyTop, emptyBottom;
};

struct ProgressState {
    int position = 0;
    int minimum = 0;
    int maximum = 100;
    int step = 10;
    int lastDrawnWidth = -1;  // -1: redraw
    int width = 0;
    std::wstring label;       // at most 259 characters
    HFONT labelFont = nullptr;
    COLORREF labelColour = RGB(255, 255, 255);
    ProgressColours colours{};
    struct {
        LPARAM parameter = 0;
        UINT interval = 0;
        int step = 0;
        DWORD startTick = 0;
    } animation;
    WNDPROC previous = nullptr;
};

// Takes over a standard progress bar (its range and position are kept); false when it already
// has the look or is not a window.
bool AttachProgress(HWND progressBar);
// The state of an attached control, or null.
ProgressState* FindProgressState(HWND progressBar);
// Passes a float percentage as the wParam of kProgressSetPercent.
WPARAM PercentParam(float percent);

} // namespace zrx
