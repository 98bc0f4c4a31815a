/*
 * Computes child window rectangles from plain sizes, without touching any window.
 */
#include "zrx/core/Layout.h"

namespace zrx {

MainLayout ComputeMainLayout(const MainLayoutInput& in)
{
    MainLayout out;
    int rebarHeight = in.hasRebar ? in.rebarHeight : 0;
    int statusHeight = in.hasStatus ? in.statusHeight : 0;
    out.moveRebar = in.hasRebar && in.rebarWidth != in.clientWidth;
    out.rebar = {0, 0, in.clientWidth, rebarHeight};
    out.status = {0, in.clientHeight - statusHeight, in.clientWidth, statusHeight};
    // One pixel stays free left and right: an 800x600 client with bars of 30 and 20 gives {1, 30,
    // 798, 550}.
    out.panes = {1, rebarHeight, in.clientWidth - 2, in.clientHeight - statusHeight - rebarHeight};
    return out;
}

int FrameThickness(int sizingFrame, int fixedFrame, int dpi) { return (sizingFrame + fixedFrame) * dpi / 96; }

PaneLayout ComputePaneLayout(int width, int height, int separator, int frameX, int frameY)
{
    PaneLayout out;
    // The right edge lands on the separator: separator 200 and frameX 8 give x -40, width 240.
    out.folder = {-5 * frameX, -5 * frameY, separator + 5 * frameX, height + 10 * frameY};
    out.scaler = {separator + 1, 1, width - separator - 2, 8};
    out.list = {separator + 1, 9, width - separator - 2, height - 10};
    return out;
}

// Inverse of the folder width above: 240 - 40 = 200.
int SeparatorFromPaneWidth(int paneWidth, int frameX) { return paneWidth - 5 * frameX; }

} // namespace zrx
