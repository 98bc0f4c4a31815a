/*
 * Checks the arithmetic that turns measured text widths and a set of shown columns into column
 * widths, and the questions then asked of such a layout: whether a name is cut, and how wide its
 * highlight and underline are. One fixed set of measurements feeds both tests, so the expected
 * numbers can be followed by hand. The entries get their widths by assignment, and no window or
 * font takes part.
 */
#include "zrx/browse/ColumnLayout.h"

#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// The name column gets what the fixed parts leave of the scaler: 200 - 16 - 1 - 8 / 2 = 179.
// Changing a number here shifts the expected sums of both tests.
ColumnInput Input(uint32_t columns)
{
    ColumnInput in;
    in.scaler = 200;
    in.gap = 8;
    in.columns = columns;
    in.widestExtension = 30;
    in.extensionCap = 50;
    in.widestSizeText = 60;
    in.dateText = 70;
    in.timeText = 35;
    in.attributeText = 45;
    return in;
}

TEST(ColumnLayoutTest, ItemWidthOfTheShownColumns)
{
    // The extension adds its bare width, while size, date, time and attributes add a gap of 8 as
    // well. For 15 that makes 200 + 30 + 68 + 78 + 43 + 8 = 427.
    struct Case {
        uint32_t columns;
        int item;
    } cases[] = {
        // 16 + 1 + 4 + 179 = 200, each shown column with its gap, a final gap.
        {0, 200 + 8},
        {COLUMN_EXTENSION, 200 + 30 + 8},
        {COLUMN_SIZE, 200 + 60 + 8 + 8},
        {15, 200 + 30 + (60 + 8) + (70 + 8) + (35 + 8) + 8},
        {31, 200 + 30 + (60 + 8) + (70 + 8) + (35 + 8) + (45 + 8) + 8},
        {COLUMN_ATTRIBUTES | COLUMN_DATE, 200 + (70 + 8) + (45 + 8) + 8},
    };
    for (const Case& c : cases) {
        ColumnLayout layout = ComputeColumnLayout(Input(c.columns));
        EXPECT_EQ(layout.nameWidth, 179);
        EXPECT_EQ(layout.itemWidth, c.item) << c.columns;
        EXPECT_EQ(layout.extensionWidth, (c.columns & COLUMN_EXTENSION) ? 30 : 0);
        EXPECT_EQ(layout.sizeWidth, (c.columns & COLUMN_SIZE) ? 60 : 0);
        EXPECT_EQ(layout.dateWidth, (c.columns & COLUMN_DATE) ? 70 : 0);
        EXPECT_EQ(layout.attributeWidth, (c.columns & COLUMN_ATTRIBUTES) ? 45 : 0);
    }
    // The extension column is held to the width of `maxextlength` letters.
    ColumnInput wide = Input(COLUMN_EXTENSION);
    wide.widestExtension = 90;
    EXPECT_EQ(ComputeColumnLayout(wide).extensionWidth, 50);
    // Odd gaps halve by integer division.
    ColumnInput odd = Input(0);
    odd.gap = 7;
    EXPECT_EQ(ComputeColumnLayout(odd).nameWidth, 200 - 3 - 16 - 1);
}

TEST(ColumnLayoutTest, WhetherANameIsCut)
{
    ColumnLayout all = ComputeColumnLayout(Input(31));            // name 179, extension 30, size 60
    ColumnLayout noExtension = ComputeColumnLayout(Input(30));
    // Returned by value, because the list the entry was built in ends with the lambda.
    auto entry = [](const wchar_t* name, bool folder, int nameWidth, int extensionWidth, int sizeWidth) {
        auto entries = test::EntriesOf({{name, folder}});
        FileEntry e = *entries[0];
        e.nameWidth = nameWidth;
        e.extensionWidth = extensionWidth;
        e.sizeTextWidth = sizeWidth;
        return e;
    };
    // The table refers to the layouts, so both must outlive it. With the left edge at 0, the
    // extension of a.txt starts at 21 + 179 = 200 and ends at 220. That is past 150, although 21 +
    // 100 + 20 = 141 would fit if the extension followed the name directly.
    struct Case {
        const char* what;
        FileEntry e;
        const ColumnLayout& layout;
        int clientRight;
        bool cut;
    } cases[] = {
        {"fits", entry(L"a.txt", false, 100, 20, 10), all, 1000, false},
        {"name too wide", entry(L"a.txt", false, 180, 20, 10), all, 1000, true},
        {"name exactly its column", entry(L"README", false, 179, 0, 10), all, 1000, false},
        {"extension wider than its column", entry(L"photo.jpeg", false, 50, 31, 10), all, 1000, true},
        {"extension column hidden", entry(L"a.txt", false, 10, 20, 10), noExtension, 1000, true},
        {"no extension, column hidden", entry(L"README", false, 60, 0, 10), noExtension, 1000, false},
        {"end past the client area", entry(L"a.txt", false, 100, 20, 10), all, 150, true},
        // x0 = 21; name, extension column and size column up to its label: 179 + 30 + 60 - 50.
        {"folder uses the next columns", entry(L"long folder", true, 200, 0, 50), all, 1000, false},
        {"folder wider than its span", entry(L"long folder", true, 220, 0, 50), all, 1000, true},
        {"folder past the client area", entry(L"folder", true, 100, 0, 50), all, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameIsCut(c.layout, c.e, 0, c.clientRight), c.cut) << c.what;
    // Highlight and underline widths.
    EXPECT_EQ(HighlightWidth(all, entry(L"a.txt", false, 40, 20, 10)), 179 + 20);
    // A folder's highlight is as wide as its own name, while a file's spans the name column plus
    // its extension.
    EXPECT_EQ(HighlightWidth(all, entry(L"dir", true, 40, 0, 50)), 40);
    EXPECT_EQ(UnderlineWidth(all, entry(L"a.txt", false, 40, 20, 10)), 179 + 20);
    // The extension's 45 is held to its column's 30, and further down a name of 400 to its
    // column's 179.
    EXPECT_EQ(UnderlineWidth(all, entry(L"a.verylong", false, 40, 45, 10)), 179 + 30);
    EXPECT_EQ(UnderlineWidth(noExtension, entry(L"a.txt", false, 40, 20, 10)), 40);
    EXPECT_EQ(UnderlineWidth(all, entry(L"huge", false, 400, 0, 10)), 179);
    EXPECT_EQ(NameAreaWidth(all), 16 + 4 + 179 + 30);
}

} // namespace
} // namespace zrx
