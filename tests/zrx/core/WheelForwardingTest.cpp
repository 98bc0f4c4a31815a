/*
 * Checks when a raw wheel report is acted on and how its values are packed into message
 * parameters; all conditions must hold at once, and each failing row breaks one of them.
 */
#include "zrx/core/WheelForwarding.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(WheelForwardingTest, RawReportsCountOnlyForAnInactiveWindowWithInteliscroll)
{
    RECT main{100, 100, 500, 400};
    POINT inside{200, 200}, outside{50, 50};
    const struct { bool foreground; USHORT flags; bool inteliscroll; POINT cursor; bool applies; } cases[] = {
        {false, kRawWheelFlag, true, inside, true},
        {true, kRawWheelFlag, true, inside, false},
        {false, 0x1, true, inside, false},
        {false, kRawWheelFlag | 0x1, true, inside, true},
        {false, kRawWheelFlag, false, inside, false},
        {false, kRawWheelFlag, true, outside, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawWheelApplies(c.foreground, c.flags, c.inteliscroll, c.cursor, main), c.applies);
    // The delta keeps its sign as 16 bits: -120 is 0xFF88.
    EXPECT_EQ(HIWORD(RawWheelWParam(static_cast<USHORT>(-120))), 0xFF88);
    EXPECT_EQ(RawWheelLParam(POINT{-5, 7}), MAKELPARAM(-5, 7));
}

} // namespace
} // namespace zrx
