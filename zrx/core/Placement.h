#pragma once
// The main window's position and size at startup.
#include <windows.h>

namespace zrx {

struct WindowPlacementValues {
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
};

// Fits the window into a work area of the given size: the right and bottom edges are pulled in,
// then the position is kept at 0 or more. A default position counts as negative (becomes 0);
// default sizes stay default.
WindowPlacementValues FitIntoWorkArea(WindowPlacementValues values, int workWidth, int workHeight);

} // namespace zrx
