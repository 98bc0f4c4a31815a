/*
 * These tests drive a FileList through its working order: Build fills the array from a scan, Show
 * picks the entries a filter admits, and Sort reorders only what is shown. Two orders run side by
 * side, so an entry carries an arrayIndex for its place in the array and a viewIndex for its place
 * on screen, which is -1 while it is not shown. Marks live on the entries themselves, so they
 * follow an entry through updates and moves. Insert, Update, Place and Remove have to keep both
 * numberings free of gaps, which the tests check by walking each order.
 */
#include "zrx/browse/FileList.h"

#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

using test::EntrySpec;
using Names = std::vector<std::wstring>;

// The position in this list is the array index the tests use with At: 0 is b.txt, 1 is sub, 2 is
// a.txt, 3 is .hidden, 6 is c.txt. Reordering the rows breaks those lookups.
const std::vector<EntrySpec> kFolder = {
    {L"b.txt", false, 300, 3}, {L"sub", true}, {L"a.txt", false, 100, 5}, {L".hidden", false, 1, 1, FILE_ATTRIBUTE_HIDDEN},
    {L"locked", true, 0, 0, ATTR_LOCKED}, {L"sys.dat", false, 2, 2, FILE_ATTRIBUTE_SYSTEM}, {L"c.txt", false, 7, 7},
};

// Reads the marks in shown order, not array order.
std::vector<bool> Marks(const FileList& list)
{
    std::vector<bool> marks;
    for (FileEntry* entry : list.ShownEntries())
        marks.push_back(entry->marked);
    return marks;
}

TEST(FileListTest, CapacityGrowsInSteps)
{
    EXPECT_EQ(EntryCapacityFor(0), 32u);
    EXPECT_EQ(EntryCapacityFor(31), 32u);
    EXPECT_EQ(EntryCapacityFor(32), 64u);
    // The capacity is the next multiple of 32 strictly above the count, so a full block already
    // asks for another. 100000 is exactly 3125 * 32, hence 100032.
    EXPECT_EQ(EntryCapacityFor(100000), 100000u / 32 * 32 + 32);
}

TEST(FileListTest, ShowsWhatTheFilterLetsThroughFoldersFirstWhenSorted)
{
    FileList list;
    ASSERT_TRUE(list.Build(test::ScanOf(kFolder)));
    ASSERT_EQ(list.Count(), kFolder.size());
    for (size_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.At(i)->arrayIndex, static_cast<int>(i));

    // This filter value admits hidden, system and locked entries, so all seven show, in array
    // order.
    ASSERT_TRUE(list.Show(0x20000006, false));
    EXPECT_EQ(test::FullNames(list.ShownEntries()),
              (Names{L"b.txt", L"sub", L"a.txt", L".hidden", L"locked", L"sys.dat", L"c.txt"}));
    // Folders move to the front, but each group keeps its array order: sub before locked, b.txt
    // before a.txt.
    ASSERT_TRUE(list.Show(0x20000006, true));
    EXPECT_EQ(test::FullNames(list.ShownEntries()),
              (Names{L"sub", L"locked", L"b.txt", L"a.txt", L".hidden", L"sys.dat", L"c.txt"}));
    ASSERT_TRUE(list.Show(0, true));
    EXPECT_EQ(test::FullNames(list.ShownEntries()), (Names{L"sub", L"b.txt", L"a.txt", L"c.txt"}));
    EXPECT_EQ(list.At(3)->viewIndex, -1);  // hidden
    EXPECT_EQ(list.At(6)->viewIndex, 3);
    list.Sort(0x11, true);
    EXPECT_EQ(test::FullNames(list.ShownEntries()), (Names{L"sub", L"a.txt", L"b.txt", L"c.txt"}));
    // At still goes by array position after a sort; only viewIndex follows the new order.
    EXPECT_EQ(list.At(6)->viewIndex, 3);
    EXPECT_EQ(list.At(2)->viewIndex, 1);
    // A re-sort only reorders.
    FileEntry* a = list.At(2);
    // Size descending: 300, 100, 7. The folder stays in front whatever the direction.
    list.Sort(0x32, true);
    EXPECT_EQ(test::FullNames(list.ShownEntries()), (Names{L"sub", L"b.txt", L"a.txt", L"c.txt"}));
    EXPECT_EQ(list.At(2), a);
    EXPECT_EQ(a->viewIndex, 2);
}

TEST(FileListTest, ABuildStopsWhenAskedAndAShowPassToo)
{
    FileList list;
    size_t asked = 0;
    // The callback receives the number of entries done so far. Returning false at 3 ends the build
    // with a false result, and the three entries already read stay in the list.
    EXPECT_FALSE(list.Build(test::ScanOf(kFolder), [&](size_t done) {
        asked = done;
        return done < 3;
    }));
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(list.Count(), 3u);
    ASSERT_TRUE(list.Build(test::ScanOf(kFolder)));
    EXPECT_FALSE(list.Show(0x20000006, true, [](size_t done) { return done < 2; }));
    EXPECT_EQ(list.ShownCount(), 1u);  // the folder pass looked at two entries, one of them a folder
}

TEST(FileListTest, MarkRangeAppliesTheModeInEitherOrder)
{
    // An end of -1 stands for the last shown entry: with five entries, -1 to 2 covers 2 to 4.
    struct Case {
        int first, last;
        MarkMode mode;
        std::vector<bool> before, after;
    } cases[] = {
        {1, 3, MarkMode::Mark, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}},
        {3, 1, MarkMode::Mark, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}},
        {0, -1, MarkMode::Unmark, {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}},
        {-1, 2, MarkMode::Mark, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 1}},
        // Toggle inverts each entry on its own.
        {0, 4, MarkMode::Toggle, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 1}},
        {2, 2, MarkMode::Toggle, {1, 0, 1, 0, 0}, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FileList list;
        list.Build(test::ScanOf({{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}}));
        list.Show(0, false);
        for (size_t i = 0; i < c.before.size(); ++i)
            list.Shown(static_cast<int>(i))->marked = c.before[i];
        auto range = list.MarkRange(c.first, c.last, c.mode);
        ASSERT_TRUE(range);
        // The returned pair is in ascending order even when the call named the ends backwards, as
        // with 3 and 1.
        EXPECT_LE(range->first, range->second);
        EXPECT_EQ(Marks(list), c.after) << c.first << ".." << c.last;
    }
    // With no entries there is no last one for -1 to stand for, so no range comes back.
    FileList empty;
    EXPECT_FALSE(empty.MarkRange(0, -1, MarkMode::Mark));
}

TEST(FileListTest, MarkAllToggleInvertAndClear)
{
    FileList list;
    list.Build(test::ScanOf(kFolder));
    list.Show(0x20000006, true);
    list.MarkAllToggle();
    EXPECT_EQ(list.MarkedCount(), 7);
    list.MarkAllToggle();
    EXPECT_EQ(list.MarkedCount(), 0);
    list.Shown(0)->marked = true;
    list.MarkAllToggle();  // one marked: all unmarked
    EXPECT_EQ(list.MarkedCount(), 0);
    list.Shown(0)->marked = true;
    list.MarkInvert();
    EXPECT_EQ(list.MarkedCount(), 6);
    EXPECT_FALSE(list.Shown(0)->marked);
    // ClearMarks returns how many marks it removed, so a second call finds none.
    EXPECT_EQ(list.ClearMarks(), 6);
    EXPECT_EQ(list.ClearMarks(), 0);
}

TEST(FileListTest, FindInsertUpdateRemove)
{
    FileList list;
    list.Build(test::ScanOf(kFolder));
    list.Show(0x20000006, true);
    list.Sort(0x11, true);
    // Find returns the array index, not the shown position: a.txt is 2 here although the sort
    // shows it at 3. The match is case-sensitive and needs the full name with its extension.
    EXPECT_EQ(list.Find(L"a.txt"), 2);
    EXPECT_EQ(list.Find(L"A.TXT"), -1);
    EXPECT_EQ(list.Find(L"a"), -1);

    InsertResult folder = list.Insert(test::RecordOf({L"new", true}), 0x20000006, 0x11, true);
    ASSERT_TRUE(folder.entry);
    EXPECT_EQ(folder.viewIndex, 1);  // locked, new, sub
    InsertResult file = list.Insert(test::RecordOf({L"b.dat", false, 5, 5}), 0x20000006, 0x11, true);
    EXPECT_EQ(test::FullNames(list.ShownEntries()),
              (Names{L"locked", L"new", L"sub", L".hidden", L"a.txt", L"b.txt", L"b.dat", L"c.txt", L"sys.dat"}));
    // The name key leaves the extension out, so b.dat ties with b.txt, and a new entry goes behind
    // its equals.
    EXPECT_EQ(file.viewIndex, 6);  // after the equal name
    for (int i = 0; i < static_cast<int>(list.ShownCount()); ++i)
        EXPECT_EQ(list.Shown(i)->viewIndex, i);
    EXPECT_EQ(file.entry->arrayIndex, 8);
    // An entry the filter rejects still joins the array; it only gets no shown position.
    InsertResult hidden = list.Insert(test::RecordOf({L"h", false, 1, 1, FILE_ATTRIBUTE_HIDDEN}), 0, 0x11, true);
    EXPECT_EQ(hidden.viewIndex, -1);
    EXPECT_EQ(list.ShownCount(), 9u);

    // An update keeps the place and the mark, and the icon pass visits the entry again.
    FileEntry* a = list.At(2);
    a->marked = true;
    a->attributes |= ATTR_CHECKED;
    // Update rewrites the entry's data without sorting it again; moving it is left to Place.
    list.Update(*a, test::RecordOf({L"a.txt", false, 123456, 9}));
    EXPECT_STREQ(a->sizeText, L"123,456");
    EXPECT_TRUE(a->marked);
    EXPECT_FALSE(a->attributes & ATTR_CHECKED);
    EXPECT_EQ(a->viewIndex, 4);

    // Removal renumbers both orders.
    list.Remove(list.At(1));  // "sub"
    EXPECT_EQ(list.Find(L"sub"), -1);
    for (size_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.At(i)->arrayIndex, static_cast<int>(i));
    for (int i = 0; i < static_cast<int>(list.ShownCount()); ++i)
        EXPECT_EQ(list.Shown(i)->viewIndex, i);
    // b.dat was at array index 8 and moves down by one because sub stood before it.
    EXPECT_EQ(list.Find(L"b.dat"), 7);
    // Removing an entry that is not shown shortens the array only: 10 entries less sub and h
    // leaves 8, while the shown count went from 9 to 8 with sub alone.
    list.Remove(hidden.entry);
    EXPECT_EQ(list.Count(), 8u);
    EXPECT_EQ(list.ShownCount(), 8u);
}

TEST(FileListTest, APlacedEntryMovesToItsSortedPlaceOrKeepsItsPlaceWithoutASortKey)
{
    FileList list;
    list.Build(test::ScanOf(kFolder));
    list.Show(0x20000006, true);
    list.Sort(0x31, true);  // size ascending
    FileEntry* b = list.At(0);
    b->marked = true;
    // Renamed and smaller: it moves, with its mark, and the rest renumber.
    list.Update(*b, test::RecordOf({L"z.txt", false, 1, 3}));
    // z.txt now has size 1, the same as .hidden, so the name decides and it lands at 3, right
    // behind it.
    list.Place(*b, 0x20000006, 0x31, true);
    EXPECT_EQ(test::FullNames(list.ShownEntries()),
              (Names{L"locked", L"sub", L".hidden", L"z.txt", L"sys.dat", L"c.txt", L"a.txt"}));
    EXPECT_TRUE(b->marked);
    for (int i = 0; i < static_cast<int>(list.ShownCount()); ++i)
        EXPECT_EQ(list.Shown(i)->viewIndex, i);
    // Hidden under the filter: it leaves the shown order; shown again, it comes back in place.
    list.Update(*b, test::RecordOf({L"z.txt", false, 1, 3, FILE_ATTRIBUTE_HIDDEN}));
    // This filter differs from the earlier one in bit 0x2 alone, and without that bit hidden
    // entries drop out.
    list.Place(*b, 0x20000004, 0x31, true);
    EXPECT_EQ(b->viewIndex, -1);
    EXPECT_EQ(list.ShownCount(), 6u);
    list.Place(*b, 0x20000006, 0x31, true);
    EXPECT_EQ(b->viewIndex, 3);

    // Without a sort key the array's order holds, whatever changed.
    FileList unsorted;
    unsorted.Build(test::ScanOf(kFolder));
    unsorted.Show(0x20000006, false);
    FileEntry* sub = unsorted.At(1);
    unsorted.Place(*sub, 0x20000006, 0x00, true);
    EXPECT_EQ(sub->viewIndex, 1);
    unsorted.Update(*sub, test::RecordOf({L"sub", true, 0, 0, FILE_ATTRIBUTE_HIDDEN}));
    unsorted.Place(*sub, 0x20000004, 0x00, true);
    EXPECT_EQ(sub->viewIndex, -1);
    // With no key to compare, the array index gives the place, so sub returns between b.txt and
    // a.txt and not at the end.
    unsorted.Place(*sub, 0x20000006, 0x00, true);
    EXPECT_EQ(test::FullNames(unsorted.ShownEntries()),
              (Names{L"b.txt", L"sub", L"a.txt", L".hidden", L"locked", L"sys.dat", L"c.txt"}));
}

TEST(FileListTest, WidestCachedWidths)
{
    FileList list;
    list.Build(test::ScanOf({{L"a.txt"}, {L"b"}, {L"dir", true}}));
    list.At(0)->extensionWidth = 20;
    list.At(1)->extensionWidth = 99;  // no extension: not counted
    list.At(0)->sizeTextWidth = 10;
    list.At(2)->sizeTextWidth = 45;   // the folder label counts
    // The wider 99 belongs to a name without an extension, so 20 wins.
    EXPECT_EQ(list.WidestExtension(), 20);
    EXPECT_EQ(list.WidestSizeText(), 45);
}

} // namespace
} // namespace zrx
