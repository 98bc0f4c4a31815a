/*
 * Feeds texts straight to ParseViewValue and ParseSignedDecimal, with no ini file involved.
 * Neither treats malformed text as an error: what can be read counts, and 0 is the answer when
 * nothing can. Only ParseViewValue takes a default, which it uses for empty text.
 */
#include <gtest/gtest.h>

#include "testkit/TestKit.h"
#include "zrx/core/SettingsText.h"

namespace {

TEST(ViewValue, Texts)
{
    struct Case { const wchar_t* text; std::uint32_t expected; };
    const std::uint32_t kDefault = 0x20000006;
    // Red is the lowest byte, so RGB(1,2,3) is 0x030201. A component of -1 is not cut to one byte
    // and sets all 32 bits.
    const Case cases[] = {
        {L"15", 0},                   // decimal is not a view value
        {L"RGB(1,2,3", 197121},       // unclosed parenthesis
        {L"RGB(1,2,3)", 0x30201},
        {L"RGB( 1 , 2 , 3 )", 0x30201},
        {L"RGB(-1,0,0)", 0xFFFFFFFF},
        {L"RGB(1,2", 0x201},
        {L"RGB", 0},
        {L"0x12", 0x12},
        {L"0X0000001a", 0x1A},
        {L"0x00ff00", 0xFF00},        // every lower-case digit, up to f
        {L"0xabcdef", 0xABCDEF},
        {L"0xFfG1", 0xFF},
        {L"0x00000012", 0x12},        // sort by name descending
        {L"0x20000006", 0x20000006},
        {L"0x12zz", 0x12},
        {L"0x", 0},
        {L"0x1234567890", 0x34567890},  // only the last eight digits fit
        {L"rgb(1,2,3)", 0},
        {L"", kDefault},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zrx::ParseViewValue(c.text, kDefault), c.expected) << zrx::test::Narrow(c.text);
}

TEST(SignedDecimal, Texts)
{
    struct Case { const wchar_t* text; std::int32_t expected; };
    // Numbers out of range stop at the 32-bit limits and do not wrap.
    const Case cases[] = {
        {L"120", 120}, {L"-35", -35}, {L"12px", 12}, {L"-", 0}, {L"abc", 0}, {L"", 0}, {L"--4", 0},
        {L"99999999999999999999", 2147483647}, {L"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zrx::ParseSignedDecimal(c.text), c.expected) << zrx::test::Narrow(c.text);
}

} // namespace
