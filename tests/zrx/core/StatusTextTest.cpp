/*
 * Compares the exact wide strings and numbers that the status text helpers build from plain
 * values, with no window involved. The cases lie at the edges: a total of zero, values near the
 * 64-bit limit, an absent size and a language text that looks like a format.
 */
#include "zrx/core/StatusText.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(StatusTextTest, FreePercentIn64BitsWithoutDivisionByZero)
{
    // A total of 0 must give 0 whatever the free value is, and 9 of 100 stays 9, one below the
    // bound that FreeSpaceLow is tested at.
    const struct { uint64_t free, total; int percent; } cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {50, 100, 50},
        {9, 100, 9},
        {3'000'000'000ull, 4'000'000'000ull, 75},                 // beyond 32 bits
        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 100},      // free * 100 would overflow 64 bits
        {1ull << 62, 1ull << 63, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreePercent(c.free, c.total), c.percent) << c.free << "/" << c.total;
    EXPECT_TRUE(FreeSpaceLow(9));
    EXPECT_FALSE(FreeSpaceLow(10));
}

TEST(StatusTextTest, FreeSpaceText)
{
    // The percentage comes from the two numbers, cut down: 123 of 1000 is 12.3 and shows as 12.
    // With a total of 0 the given size texts are replaced by "0.0B".
    EXPECT_EQ(FreeSpaceText(L"Free", L"12.3GB", L"100GB", 123, 1000, L"NTFS"), L"Free 12.3GB/100GB(12%)  NTFS");
    EXPECT_EQ(FreeSpaceText(L"Free", L"0B", L"0B", 0, 0, L"FAT"), L"Free 0.0B(0%)  FAT");
    // A language text with a percent sign is an argument, never a format.
    EXPECT_EQ(FreeSpaceText(L"100%s", L"1", L"2", 1, 2, L""), L"100%s 1/2(50%)  ");
}

TEST(StatusTextTest, ThousandsSeparators)
{
    const struct { uint64_t value; const wchar_t* text; } cases[] = {
        {0, L"0"}, {999, L"999"}, {1000, L"1,000"}, {123456789, L"123,456,789"},
        {18446744073709551615ull, L"18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThousandsText(c.value), c.text);
}

TEST(StatusTextTest, EntryText)
{
    // The third field is the day of the week, so the day of the month is the 5 after it.
    SYSTEMTIME time{2024, 3, 0, 5, 7, 9, 0, 0};
    EXPECT_EQ(EntryStatusText(1234567ull, time, L"x"), L"1,234,567 Byte  2024/03/05  07:09  x ");
    EXPECT_EQ(EntryStatusText(std::nullopt, time, L""), L"2024/03/05  07:09   ");
}

TEST(StatusTextTest, CountText) { EXPECT_EQ(CountText(12), L"12  "); }

TEST(StatusTextTest, AttributeLettersInDisplayOrderWithTheirImages)
{
    std::wstring letters;
    std::vector<int> images;
    for (const AttributeMark& mark : AttributeMarks(0xFFFFFFFF)) {
        letters += mark.letter;
        images.push_back(mark.image);
    }
    EXPECT_EQ(letters, L"SRHANCEPOUD");
    // Images follow the order of the letters, not their own numbers: O has image 11 and stands
    // before U with 9 and D with 10.
    EXPECT_EQ(images, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10}));
    EXPECT_TRUE(AttributeMarks(FILE_ATTRIBUTE_DIRECTORY).empty());
    // 0x21 is archive plus read-only; R comes before A.
    ASSERT_EQ(AttributeMarks(0x21).size(), 2u);
    EXPECT_EQ(AttributeMarks(0x21)[0].letter, L'R');
}

} // namespace
} // namespace zrx
