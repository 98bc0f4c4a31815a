/*
 * Checks the conversion of colours to text and back and the scaling of their channels, mostly from
 * tables of input and expected result. Red sits in the lowest byte, so RGB(1,2,3) is 0x030201,
 * while the 0x form is read as the number itself.
 */
#include <gtest/gtest.h>

#include "common/ColorText.h"

namespace {

struct ParseCase {
    const char16_t* text;
    uint32_t expected;
};

class ColorTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ColorTextParse, GivesTheColour)
{
    EXPECT_EQ(zrx::ParseColorText(GetParam().text), GetParam().expected);
}

// Parts wrap modulo 256: -257 becomes 255, 300 becomes 44 (0x2C) and 511 becomes 255. Text of
// neither form gives 0, the same as black.
INSTANTIATE_TEST_SUITE_P(Cases, ColorTextParse, testing::Values(
    ParseCase{u"RGB(255,0,0)", 0x0000FF},
    ParseCase{u"0x0000FF", 0x0000FF},
    ParseCase{u"0X00ff00", 0x00FF00},
    ParseCase{u"RGB(1,2,3)", 0x030201},
    ParseCase{u"RGB(1,2,3", 0x030201},            // unclosed: tolerated
    ParseCase{u"RGB(1, 2 , 3 )", 0x030201},
    ParseCase{u"RGB(1,2", 0x000201},              // parts that are not there are 0
    ParseCase{u"RGB(-1,0,0)", 0x0000FF},          // modulo 256
    ParseCase{u"RGB(0,-256,-257)", 0xFF0000},
    ParseCase{u"RGB(256,300,511)", 0xFF2C00},
    ParseCase{u"255,0,0", 0},
    ParseCase{u"rgb(1,2,3)", 0},
    ParseCase{u"RGB1,2,3", 0},
    ParseCase{u"", 0},
    ParseCase{u"0x", 0},
    ParseCase{u"0x12G4", 0x12},                   // the first other character ends it
    ParseCase{u"0xFF123456", 0x123456},           // the palette byte is dropped
    ParseCase{u"0x1234567890", 0x567890},
    ParseCase{u"123", 0}));

TEST(ColorText, HugeNumbersWrapLikeModulo256)
{
    // 99999999999999999999 = 10^20 - 1; 10^20 is divisible by 256, so the part is 255.
    EXPECT_EQ(zrx::ParseColorText(u"RGB(99999999999999999999,0,0)"), 0x0000FFu);
}

TEST(ColorText, FormatsAndReadsBack)
{
    for (uint32_t color : {0x000000u, 0xFFFFFFu, 0x030201u, 0x80FF00u}) {
        std::u16string text = zrx::FormatColorText(color);
        EXPECT_EQ(zrx::ParseColorText(text), color);
    }
    EXPECT_EQ(zrx::FormatColorText(0x030201), u"RGB(1,2,3)");
    // The top byte is ignored when formatting, so this is plain red.
    EXPECT_EQ(zrx::FormatColorText(0xFF0000FF), u"RGB(255,0,0)");
    EXPECT_EQ(zrx::FormatColorTextW(0xFF), L"RGB(255,0,0)");
}

struct ScaleCase {
    uint32_t color;
    int percent;
    uint32_t expected;
};

class ColorScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ColorScale, ScalesEachChannel)
{
    EXPECT_EQ(zrx::ScaleColor(GetParam().color, GetParam().percent), GetParam().expected);
}

// 255 * 75 / 100 is 191.25 and gives 191 (0xBF); 128 at 200 percent is 256 and is capped. The last
// row's product does not fit into 32 bits, yet must still end at the cap.
INSTANTIATE_TEST_SUITE_P(Cases, ColorScale, testing::Values(
    ScaleCase{0xFFFFFF, 75, 0xBFBFBF},   // 191
    ScaleCase{0xFFFFFF, 200, 0xFFFFFF},  // capped at 255
    ScaleCase{0x804020, 200, 0xFF8040},
    ScaleCase{0x804020, 50, 0x402010},
    ScaleCase{0x0A0A0A, 75, 0x070707},   // 7.5 rounds down
    ScaleCase{0xFFFFFF, 0, 0x000000},
    ScaleCase{0xFFFFFF, -50, 0x000000},
    ScaleCase{0xFFFFFF, 0x7FFFFFFF, 0xFFFFFF}));

} // namespace
