/*
 * Checks the arithmetic that places the bars and panes of the main window, the range and grab zone
 * of the separator marker, and the counting of redraw holds. The tests create no window: sizes go
 * in and boxes of x, y, width and height come out.
 */
#include "zrx/core/Layout.h"
#include "zrx/core/Scaler.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(LayoutTest, MainWindowChildren)
{
    // The status bar starts at 600 - 22 = 578. The panes get 600 - 60 - 22 = 518 in height and,
    // with one pixel free on each side, 798 in width.
    MainLayoutInput in{800, 600, true, 800, 60, true, 22};
    MainLayout out = ComputeMainLayout(in);
    EXPECT_FALSE(out.moveRebar);
    EXPECT_EQ(out.status, (Box{0, 578, 800, 22}));
    EXPECT_EQ(out.panes, (Box{1, 60, 798, 518}));

    // A rebar narrower than the client area has to be moved to fill the full 800.
    in.rebarWidth = 640;
    out = ComputeMainLayout(in);
    EXPECT_TRUE(out.moveRebar);
    EXPECT_EQ(out.rebar, (Box{0, 0, 800, 60}));
}

TEST(LayoutTest, SmallerThanTheBarsGivesANegativeHeightWithoutFailing)
{
    // The height is 50 - 60 - 22 = -32 and is passed on without clamping, so users of the box must
    // cope with a negative value.
    MainLayout out = ComputeMainLayout({300, 50, true, 300, 60, true, 22});
    EXPECT_EQ(out.panes.height, -32);
    EXPECT_EQ(out.status.y, 28);
}

TEST(LayoutTest, MissingBarsTakeNoSpace)
{
    MainLayout out = ComputeMainLayout({400, 300, false, 0, 0, false, 0});
    EXPECT_FALSE(out.moveRebar);
    EXPECT_EQ(out.panes, (Box{1, 0, 398, 300}));
}

TEST(LayoutTest, FrameThicknessScalesWithDpi)
{
    EXPECT_EQ(FrameThickness(4, 3, 96), 7);
    // The sum is scaled, not one part: (4 + 3) * 144 / 96 = 10.5, cut to 10.
    EXPECT_EQ(FrameThickness(4, 3, 144), 10);
}

TEST(LayoutTest, PaneContainerChildren)
{
    // The folder pane reaches 5 * 7 = 35 pixels beyond the container at the left, top and bottom,
    // which hides its frame: width 300 + 35, height 500 + 70. The list starts at 301 and is 798 -
    // 301 - 1 = 496 wide.
    PaneLayout out = ComputePaneLayout(798, 500, 300, 7, 7);
    EXPECT_EQ(out.folder, (Box{-35, -35, 335, 570}));
    EXPECT_EQ(out.scaler, (Box{301, 1, 496, 8}));
    EXPECT_EQ(out.list, (Box{301, 9, 496, 490}));
    // Dragging the pane's edge: its new width less the hidden frame is the separator.
    EXPECT_EQ(SeparatorFromPaneWidth(out.folder.width, 7), 300);
}

TEST(ScalerTest, MarkerStopsAtThirtyTwo)
{
    const struct { int x, clamped; } cases[] = {{-50, 32}, {0, 32}, {31, 32}, {32, 32}, {33, 33}, {900, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampScaler(c.x), c.clamped) << c.x;
}

TEST(ScalerTest, GrabWithinEightPixelsOfTheMarker)
{
    // Both ends of the range count: 192 and 208 are exactly 8 away from 200.
    EXPECT_TRUE(ScalerHit(192, 200));
    EXPECT_TRUE(ScalerHit(208, 200));
    EXPECT_FALSE(ScalerHit(191, 200));
    EXPECT_FALSE(ScalerHit(209, 200));
}

TEST(ScalerTest, FirstHolderStopsRedrawLastOneRestoresIt)
{
    std::vector<bool> calls;
    RedrawHold hold([&](bool redraw) { calls.push_back(redraw); });
    hold.Take();
    hold.Take();
    // One of two holders is left, so redraw stays off and the callback is not called again.
    hold.Give();
    EXPECT_EQ(calls, std::vector<bool>{false});
    hold.Give();
    hold.Give();  // unbalanced: ignored
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace zrx
