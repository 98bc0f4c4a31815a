/*
 * Checks what an entry derives from a scanned record: the split of its name, its size text and
 * picture, its time texts, and whether the view settings show it. Most tests build entries through
 * the fixture helper and read the results back. The size formatter and the visibility rule are
 * also called directly with tables of cases.
 */
#include "zrx/browse/FileEntry.h"

#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace zrx {
namespace {

TEST(FileEntryTest, NameSplitAtTheLastDot)
{
    // The dot belongs to the extension, so name plus extension gives back the full name. A leading
    // dot leaves the name empty, and a closing dot is an extension of its own.
    struct Case {
        const wchar_t* full;
        bool folder;
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"photo.jpeg", false, L"photo", L".jpeg"},
        {L".profile", false, L"", L".profile"},
        {L"README", false, L"README", L""},
        {L"archive.tar.gz", false, L"archive.tar", L".gz"},
        {L"trailing.", false, L"trailing", L"."},
        {L"my.folder", true, L"my.folder", L""},  // folders keep their whole name
        {L".git", true, L".git", L""},
    };
    for (const Case& c : cases) {
        auto entries = test::EntriesOf({{c.full, c.folder}});
        EXPECT_EQ(entries[0]->name, c.name) << test::Narrow(c.full);
        EXPECT_EQ(entries[0]->extension, c.extension) << test::Narrow(c.full);
        EXPECT_EQ(entries[0]->FullName(), c.full);
        EXPECT_TRUE(entries[0]->HasFullName(c.full));
    }
    auto entries = test::EntriesOf({{L"ab.c"}});
    // Same letters, but the dot sits elsewhere: the comparison has to respect where the name was
    // split.
    EXPECT_FALSE(entries[0]->HasFullName(L"a.bc"));
    EXPECT_FALSE(entries[0]->HasFullName(L"AB.C"));  // exact
}

TEST(FileEntryTest, SizeTextsAndFolderLabel)
{
    struct Case {
        uint64_t size;
        const wchar_t* text;
    } cases[] = {{0, L"0"},          {999, L"999"},         {1000, L"1,000"},
                 {1234567, L"1,234,567"}, {100000, L"100,000"}, {UINT64_MAX, L"18,446,744,073,709,551,615"}};
    for (const Case& c : cases) {
        // The largest value needs 20 digits and 6 commas, so kSizeTextMax must leave room for 27
        // characters including the terminator.
        wchar_t text[kSizeTextMax];
        FormatSizeText(c.size, text);
        EXPECT_STREQ(text, c.text) << c.size;
    }
    auto entries = test::EntriesOf({{L"dir", true}, {L"f.bin", false, 4096}});
    EXPECT_STREQ(entries[0]->sizeText, L"[FOLDER]");
    EXPECT_EQ(entries[0]->size, 0u);
    EXPECT_EQ(entries[0]->image, 25);
    EXPECT_STREQ(entries[1]->sizeText, L"4,096");
    EXPECT_EQ(entries[1]->image, kImageFile);
    // The fixture's fields are name, folder, size, last write and extra attributes. The locked
    // attribute alone moves a folder from picture 25 to 27.
    auto locked = test::EntriesOf({{L"locked", true, 0, 0, ATTR_LOCKED}});
    EXPECT_EQ(locked[0]->image, 27);
}

TEST(FileEntryTest, TimeTextsFollowTheLastWrite)
{
    // 2024-02-29 12:34:00 UTC.
    SYSTEMTIME utc{2024, 2, 4, 29, 12, 34, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &ft));
    uint64_t raw = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    auto entries = test::EntriesOf({{L"f.txt", false, 1, raw}});
    // Day and hour depend on the machine's time zone, so the checks below leave them out and look
    // at the separators, the month and the minutes.
    const TimeRecord time = entries[0]->Time();
    EXPECT_EQ(time.fileTime, raw);
    std::wstring date = time.date, clock = time.time;
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], L'/');
    EXPECT_EQ(date[7], L'/');
    EXPECT_EQ(date.substr(0, 8), L"2024/02/");  // any time zone keeps the month here
    ASSERT_EQ(clock.size(), 5u);
    EXPECT_EQ(clock[2], L':');
    EXPECT_EQ(clock.substr(3), L"34");
    // A change of the last write (an update from change monitoring) gives new texts.
    SYSTEMTIME later{2025, 12, 3, 31, 12, 5, 0, 0};
    ASSERT_TRUE(::SystemTimeToFileTime(&later, &ft));
    // The field is written directly, with no call to announce it, so Time() must work from the
    // current value instead of texts kept from the first call.
    entries[0]->lastWrite = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    EXPECT_EQ(std::wstring(entries[0]->Time().time).substr(3), L"05");
    EXPECT_EQ(std::wstring(entries[0]->Time().date).substr(0, 5), L"2025/");
}

TEST(FileEntryTest, VisibilityFollowsTheViewType)
{
    // Bit 0x2 shows hidden entries, 0x4 system entries and 0x20000000 locked ones. An entry with
    // several of these attributes needs the bit of each: hidden and system together stay out with
    // 0x2 or 0x4 alone and appear with 0x6. Read-only and archive never hide an entry.
    const DWORD H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM, L = ATTR_LOCKED;
    struct Case {
        DWORD attributes;
        uint32_t viewtype;
        bool shown;
    } cases[] = {
        {0, 0, true},
        {H, 0x20000006, true},    {H, 0x20000004, false},
        {S, 0x20000006, true},    {S, 0x20000002, false},
        {L, 0x20000006, true},    {L, 0x6, false},
        {H | S, 0x2, false},      {H | S, 0x4, false}, {H | S, 0x6, true},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryShown(c.attributes, c.viewtype), c.shown) << std::hex << c.attributes << " " << c.viewtype;
}

} // namespace
} // namespace zrx
