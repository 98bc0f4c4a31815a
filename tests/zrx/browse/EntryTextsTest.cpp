/*
 * Covers four small helpers of the file list: attribute letters and time texts, the colour mixed
 * from attributes, the progress gauge, and the requests posted to the list window. The gauge is
 * shared state read back through CurrentGauge, so its steps build on one another. The requests
 * make a round trip through a real message queue.
 */
#include "zrx/browse/AttributeColour.h"
#include "zrx/browse/EntryTexts.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ListRequest.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(EntryTextsTest, AttributeLettersAtTheirPositions)
{
    // Each letter has a fixed place and an underscore stands for an unset attribute. 0x27 is
    // read-only 1, hidden 2, system 4 and archive 0x20, hence SHRA.
    const struct { DWORD attributes; const wchar_t* letters; } cases[] = {
        {0, L"______"},
        {FILE_ATTRIBUTE_SYSTEM, L"S_____"},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, L"_H_A__"},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY, L"__R___"},
        {0x27, L"SHRA__"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MakeAttributeLetters(c.attributes).data(), c.letters) << c.attributes;
}

TEST(EntryTextsTest, TimeTextsOfTheLocalTime)
{
    // Starting from local time makes the expected texts independent of the machine's zone.
    // LocalFileTimeToFileTime applies the bias in force now, not that of the date, so the record
    // has to convert back the same way. SystemTimeToFileTime ignores the day of the week, left at
    // 0.
    SYSTEMTIME local{2024, 2, 0, 29, 7, 5, 9, 0};
    FILETIME localTime{}, utc{};
    ASSERT_TRUE(::SystemTimeToFileTime(&local, &localTime));
    ASSERT_TRUE(::LocalFileTimeToFileTime(&localTime, &utc));
    uint64_t raw = (uint64_t(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    TimeRecord record = MakeTimeRecord(raw);
    EXPECT_STREQ(record.date, L"2024/02/29");
    EXPECT_STREQ(record.time, L"07:05");
    EXPECT_EQ(record.fileTime, raw);
}

TEST(AttributeColourTest, ChannelsAddUpCapAndInvertForAllThree)
{
    // System and read-only give 200 + 100 = 300, capped to 255, and 10 + 20 = 30. With hidden
    // added the sum is 255, 60, 255. Inverting comes after the cap and gives 0, 195, 0.
    const AttributeColours colours{RGB(200, 10, 0), RGB(100, 20, 0), RGB(0, 30, 255), true};
    const COLORREF ordinary = RGB(1, 2, 3);
    EXPECT_EQ(AttributeTextColour(FILE_ATTRIBUTE_ARCHIVE, ordinary, colours), ordinary);
    EXPECT_EQ(AttributeTextColour(FILE_ATTRIBUTE_SYSTEM, ordinary, colours), RGB(200, 10, 0));
    EXPECT_EQ(AttributeTextColour(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY, ordinary, colours), RGB(255, 30, 0));
    EXPECT_EQ(AttributeTextColour(0x7, ordinary, colours), RGB(0, 255 - 60, 0));
    AttributeColours plain = colours;
    plain.invertTriple = false;
    EXPECT_EQ(AttributeTextColour(0x7, ordinary, plain), RGB(255, 60, 255));
}

TEST(GaugeTest, LabelRangeAndSteps)
{
    GaugeSetLabel(L"@FSearch", 0);
    // A count of 0 still gives a range of 1, so the maximum is never 0 here.
    EXPECT_EQ(CurrentGauge().maximum, 1);
    GaugeSetLabel(L"@FSearch", 3);
    GaugeStep(kGaugeForward);
    GaugeStep(kGaugeForward);
    EXPECT_EQ(CurrentGauge().position, 2);
    GaugeStep(kGaugeForward);
    GaugeStep(kGaugeForward);
    EXPECT_EQ(CurrentGauge().position, 3);  // stays within the range
    GaugeStep(kGaugeBack);
    EXPECT_EQ(CurrentGauge().position, 2);
    GaugeSetLabel(L"@FTree", 10);
    EXPECT_EQ(CurrentGauge().position, 0);  // a new label starts over
    GaugeStep(kGaugeReset);
    EXPECT_EQ(CurrentGauge().label, L"");
    EXPECT_EQ(CurrentGauge().position, 0);
}

TEST(ListRequestTest, ThePathTravelsAsAnOwnedString)
{
    // A message-only window is enough: it owns a queue to post to and is never shown.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostListRequest(window, L"C:\\data\\", FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(PostResortRequest(window, 0x12));
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_ZRX_LIST_FOLDER, WM_ZRX_LIST_FOLDER, PM_REMOVE));
    auto path = TakeListRequestPath(msg.wParam);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(*path, L"C:\\data\\");
    EXPECT_EQ(msg.lParam, FILE_ATTRIBUTE_DIRECTORY);
    // Both requests use the same message and come out in posting order. A re-sort carries no path,
    // so the null result is what tells it from a listing; its lParam holds the sort mode instead
    // of attributes.
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_ZRX_LIST_FOLDER, WM_ZRX_LIST_FOLDER, PM_REMOVE));
    EXPECT_EQ(TakeListRequestPath(msg.wParam), nullptr);
    EXPECT_EQ(msg.lParam, 0x12);
    EXPECT_FALSE(PostListRequest(nullptr, L"C:\\", 0));
    ::DestroyWindow(window);
}

} // namespace
} // namespace zrx
