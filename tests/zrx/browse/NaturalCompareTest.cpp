#include "zrx/browse/NaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zrx {
namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

TEST(NaturalCompareTest, DigitRunsCompareAsNumbers)
{
    const struct { const wchar_t* a; const wchar_t* b; int expected; } cases[] = {
        {L"a2", L"a10", -1},
        {L"2", L"10", 1},               // a digit in the first position is a character
        {L"file009", L"file9", -1},     // equal numbers: more leading zeros first
        {L"file9", L"file10", -1},
        {L"file9x", L"file9x", 0},
        {L"abc", L"ABC", 0},            // ASCII letters compare as upper case
        {L"ab", L"abc", -1},
        {L"abc", L"ab", 1},
        {L"", L"", 0},
        {L"", L"a", -1},
        // Runs of any length: no overflow at 20 digits or more.
        {L"x99999999999999999999", L"x100000000000000000000", -1},
        {L"x123456789012345678901234567890", L"x123456789012345678901234567891", -1},
        {L"x00000000000000000000000001", L"x1", -1},
        {L"x18446744073709551616", L"x18446744073709551615", 1},  // just past 64 bits
        {L"v1.10", L"v1.9", 1},
        {L"v1.10b", L"v1.10a", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(NaturalCompare(c.a, c.b)), c.expected) << testing::PrintToString(std::wstring(c.a)) << " "
                                                              << testing::PrintToString(std::wstring(c.b));
        EXPECT_EQ(Sign(NaturalCompare(c.b, c.a)), -c.expected);
    }
}

TEST(NaturalCompareTest, RankedCharactersFollowTheLocale)
{
    // The table must give the locale's own order for every pair it ranks.
    for (wchar_t a = 0x20; a < 0x250; a += 7)
        for (wchar_t b = 0x21; b < 0x250; b += 11)
            ASSERT_EQ(Sign(RankedCharCompare(a, b)), Sign(LocaleCharCompare(a, b))) << int(a) << " " << int(b);
}

TEST(NaturalCompareTest, PlainComparisonIgnoresCaseAndReadsDigitsAsText)
{
    std::vector<std::wstring> names{L"file9.txt", L"FILE10.txt", L"file009.txt"};
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return PlainCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"file009.txt", L"FILE10.txt", L"file9.txt"}));
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return NaturalCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"file009.txt", L"file9.txt", L"FILE10.txt"}));
}

} // namespace
} // namespace zrx
