/*
 * Checks the arithmetic behind the progress display without a window: label text, when to redraw,
 * how wide to fill and how a percentage becomes a position. Many rows sit at the limits, where
 * empty or reversed ranges must not divide by zero and large values must not overflow.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/ProgressLogic.h"

namespace {

TEST(ProgressLogic, LabelCodes)
{
    // Percentages are cut, not rounded: 25 of 200 is 12.5 and shows 12%. An unknown code leaves
    // the whole label as it is, including the @.
    const struct { const wchar_t* label; int pos, max; const wchar_t* text; bool path; } cases[] = {
        {L"@P Copying", 25, 200, L" Copying 12%", false},
        {L"@C Files", 7, 10, L" Files 7", false},
        {L"@FItems", 3, 9, L"Items 3/9", false},
        {L"@P", 50, 100, L" 50%", false},
        {L"@P Empty", 5, 0, L" Empty 0%", false},               // maximum 0: no division
        {L"@P Big", 2000000000, 2000000000, L" Big 100%", false},  // no 32-bit overflow
        {L"@EC:\\a\\b\\c.txt", 1, 2, L"C:\\a\\b\\c.txt", true},
        {L"@X other", 1, 2, L"@X other", false},
        {L"plain 100% %s", 1, 2, L"plain 100% %s", false},
        {L"@", 1, 2, L"@", false},
        {L"", 1, 2, L"", false},
        {L"@C %s%n", 4, 5, L" %s%n 4", false},  // the rest is never a format
    };
    for (const auto& c : cases) {
        auto label = zrx::FormatProgressLabel(c.label, c.pos, c.max);
        EXPECT_EQ(label.text, c.text) << testing::PrintToString(std::wstring(c.label));
        EXPECT_EQ(label.pathInMiddle, c.path);
    }
}

TEST(ProgressLogic, RedrawOnlyWhenTheTenthsChange)
{
    // Within 0 to 100, going from 10 to 14 stays in the same tenth, while 19 to 20 enters the next
    // one. The tenth is counted from the minimum, so 150 and 155 in 100 to 200 are both in the
    // sixth.
    const struct { int from, to, min, max; bool forced, redraw; } cases[] = {
        {10, 14, 0, 100, false, false},
        {10, 20, 0, 100, false, true},
        {10, 14, 0, 100, true, true},
        {19, 20, 0, 100, false, true},
        {0, 0, 0, 0, false, false},                   // empty range
        {5, 5, 10, 0, false, false},                  // reversed range
        {0, INT_MAX, INT_MIN, INT_MAX, false, true},  // wide range in 64 bits
        {150, 155, 100, 200, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrx::ProgressNeedsRedraw(c.from, c.to, c.min, c.max, c.forced), c.redraw)
            << c.from << "->" << c.to << " of " << c.min << ".." << c.max;
}

TEST(ProgressLogic, FillWidth)
{
    // Two pixels of the width are never filled, so 202 leaves 200 and half of that is 100. The row
    // with 749 comes out just under 750 and is cut. A width of 1 must give 0, not a negative fill.
    const struct { int pos, min, max, width, fill; } cases[] = {
        {50, 0, 100, 202, 100},
        {0, 0, 100, 202, 0},
        {100, 0, 100, 202, 200},
        {7, 7, 7, 52, 50},                        // empty range: full
        {3, 0, 0, 52, 50},
        {INT_MAX, 0, INT_MAX, 1002, 1000},        // 64-bit product
        {INT_MAX / 2, INT_MIN, INT_MAX, 1002, 749},
        {500, 0, 100, 202, 200},                  // beyond the range stays inside
        {5, 0, 10, 1, 0},                         // no room
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrx::ProgressFillWidth(c.pos, c.min, c.max, c.width), c.fill) << c.pos << " of " << c.max;
}

TEST(ProgressLogic, PercentAndClamping)
{
    EXPECT_EQ(zrx::ProgressFromPercent(25.0f, 0, 200), 50);
    EXPECT_EQ(zrx::ProgressFromPercent(50.0f, 100, 300), 200);
    EXPECT_EQ(zrx::ProgressFromPercent(150.0f, 0, 200), 200);
    EXPECT_EQ(zrx::ProgressFromPercent(-5.0f, 10, 20), 10);
    // NaN fails every comparison, so it can slip through an ordinary range check; the minimum is
    // expected.
    EXPECT_EQ(zrx::ProgressFromPercent(std::numeric_limits<float>::quiet_NaN(), 10, 20), 10);
    // A float cannot hold INT_MAX exactly and rounds it up to 2147483648, which no longer fits an
    // int.
    EXPECT_EQ(zrx::ProgressFromPercent(100.0f, 0, INT_MAX), INT_MAX);
    EXPECT_EQ(zrx::ClampProgress(-3, 0, 10), 0);
    EXPECT_EQ(zrx::ClampProgress(13, 0, 10), 10);
    // With a reversed range the first bound wins.
    EXPECT_EQ(zrx::ClampProgress(5, 10, 0), 10);
}

} // namespace
