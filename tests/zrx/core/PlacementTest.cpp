/*
 * Runs FitIntoWorkArea on a table of stored placements against an 800 by 600 work area and
 * compares all four results, with a trace naming the failing row.
 */
#include <gtest/gtest.h>

#include "zrx/core/Placement.h"

namespace {

using zrx::WindowPlacementValues;

TEST(FitIntoWorkArea, Table)
{
    constexpr int D = CW_USEDEFAULT;
    struct Case {
        const char* name;
        WindowPlacementValues in;
        int x, y, width, height;
    };
    // An overhanging window is pulled back by its overhang: 600 + 300 is 100 past 800, so x
    // becomes 500. A width of 1000 would give x = -200, which is held at 0.
    const Case cases[] = {
        {"inside stays", {10, 20, 300, 200}, 10, 20, 300, 200},
        {"100 pixels past the right edge moves left", {600, 0, 300, 200}, 500, 0, 300, 200},
        {"past the bottom moves up", {0, 500, 300, 200}, 0, 400, 300, 200},
        {"wider than the work area ends at 0", {50, 50, 1000, 900}, 0, 0, 1000, 900},
        {"negative position becomes 0", {-40, -10, 100, 100}, 0, 0, 100, 100},
        {"defaults: top-left corner with default size", {D, D, D, D}, 0, 0, D, D},
        {"default size keeps a stored position", {700, 550, D, D}, 700, 550, D, D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacementValues out = zrx::FitIntoWorkArea(c.in, 800, 600);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
    }
}

} // namespace
