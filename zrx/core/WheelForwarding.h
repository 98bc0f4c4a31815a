#pragma once
// Mouse-wheel input goes to the pane under the cursor, not to the one with the focus.
#include <windows.h>

namespace zrx {

// The pane control a wheel message goes to when `atPoint` is the window at its screen point:
// the folder tree or the file list when the window belongs to that pane (the same test the
// background loop uses), else null.
HWND WheelTarget(HWND atPoint);

// A raw mouse report becomes a wheel message only while the main window is not in the
// foreground, the report has the wheel flag, "inteliscroll" is on and the cursor is inside the
// main window.
constexpr USHORT kRawWheelFlag = 0x400;
bool RawWheelApplies(bool mainIsForeground, USHORT buttonFlags, bool inteliscroll, POINT cursor, RECT mainRect);
// The wheel message built from a raw report: delta in the high word of wParam, point in lParam.
WPARAM RawWheelWParam(USHORT buttonData);
LPARAM RawWheelLParam(POINT cursor);

} // namespace zrx
