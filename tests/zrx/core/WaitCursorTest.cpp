/*
 * Drives the nesting counter of the wait cursor with two lambdas in place of the system calls, so
 * that loads and replaced cursors can be counted.
 */
#include "zrx/core/WaitCursor.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(WaitCursorTest, NestedShowsKeepTheFirstReplacedCursor)
{
    HCURSOR arrow = reinterpret_cast<HCURSOR>(1), wait = reinterpret_cast<HCURSOR>(2);
    HCURSOR current = arrow;
    int loads = 0;
    // The second lambda returns the cursor it replaces; the counter needs that to restore the
    // arrow.
    WaitCursorCounter counter({[&] { ++loads; return wait; },
                               [&](HCURSOR c) { return std::exchange(current, c); }});
    counter.Show();
    counter.Show();
    EXPECT_EQ(current, wait);
    EXPECT_EQ(loads, 1);
    counter.End();
    EXPECT_EQ(current, wait);
    counter.End();
    EXPECT_EQ(current, arrow);
    counter.End();  // one too many: nothing happens
    EXPECT_EQ(counter.Depth(), 0);
    EXPECT_EQ(current, arrow);
}

} // namespace
} // namespace zrx
