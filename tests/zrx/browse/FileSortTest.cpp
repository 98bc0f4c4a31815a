/*
 * These tests pin down the order in which shown entries are sorted, from single comparisons up to
 * whole lists. In a sort mode the high digit picks the key (1 name, 2 extension, 3 size, 4 date, 0
 * none) and the low digit the direction (1 ascending, 2 descending). Names compare either plainly
 * or naturally, with digit runs taken as numbers, and NameOrder carries that choice into the sort.
 * The precomputed sort keys must agree with the direct comparisons they stand in for, and the
 * insert position must agree with a full sort, or a list changed entry by entry would drift from a
 * freshly sorted one.
 */
#include "zrx/browse/FileSort.h"

#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"
#include "zrx/browse/NaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zrx {
namespace {

using test::EntrySpec;
using Names = std::vector<std::wstring>;

// Folders and files interleaved as the file system might return them.
const std::vector<EntrySpec> kMixed = {
    {L"b.txt", false, 300, 3},  {L"beta", true, 0, 7},   {L"a.doc", false, 100, 5},
    {L"gamma10", true, 0, 6},   {L"c.txt", false, 100, 1}, {L"Alpha", true, 0, 9},
    {L"README", false, 50, 2},  {L"gamma9", true, 0, 8},  {L".profile", false, 5, 4},
};

// Sorts pointers into entries owned by this function, so it returns names and not entries, which
// end with the call. It also checks on each run that SortShown has numbered viewIndex from 0 in
// the new order.
Names Sorted(const std::vector<EntrySpec>& specs, uint32_t mode, bool natural)
{
    auto entries = test::EntriesOf(specs);
    std::vector<FileEntry*> shown;
    for (auto& entry : entries)
        shown.push_back(entry.get());
    NameOrder order(natural);
    order.Prepare(shown);
    SortShown(shown, mode, order);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->viewIndex, static_cast<int>(i));
    return test::FullNames(shown);
}

struct SortCase {
    uint32_t mode;
    Names expected;
};

class SortModes : public testing::TestWithParam<bool> {};

TEST_P(SortModes, EveryKeyAndDirectionWithFoldersFirst)
{
    const bool natural = GetParam();
    // The lists are written for natural order. Descending reverses folders and files each within
    // their own group, so folders stay in front, except without a key. Ties show in the size rows:
    // a.doc and c.txt are both 100, so 0x31 puts a.doc first and 0x32 puts c.txt first.
    const SortCase cases[] = {
        {0x11, {L"Alpha", L"beta", L"gamma9", L"gamma10", L".profile", L"a.doc", L"b.txt", L"c.txt", L"README"}},
        {0x12, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"README", L"c.txt", L"b.txt", L"a.doc", L".profile"}},
        // Extension: folders by name; equal extensions by name, in the same direction.
        {0x21, {L"Alpha", L"beta", L"gamma9", L"gamma10", L"README", L"a.doc", L".profile", L"b.txt", L"c.txt"}},
        {0x22, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"c.txt", L"b.txt", L".profile", L"a.doc", L"README"}},
        // Size: folders by name; equal sizes by name.
        {0x31, {L"Alpha", L"beta", L"gamma9", L"gamma10", L".profile", L"README", L"a.doc", L"c.txt", L"b.txt"}},
        {0x32, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"b.txt", L"c.txt", L"a.doc", L"README", L".profile"}},
        // Date: folders by their own dates too.
        {0x41, {L"gamma10", L"beta", L"gamma9", L"Alpha", L"c.txt", L"README", L"b.txt", L".profile", L"a.doc"}},
        {0x42, {L"Alpha", L"gamma9", L"beta", L"gamma10", L"a.doc", L".profile", L"b.txt", L"README", L"c.txt"}},
        // No key: the file system's order, folders and files interleaved; descending reverses it.
        {0x01, {L"b.txt", L"beta", L"a.doc", L"gamma10", L"c.txt", L"Alpha", L"README", L"gamma9", L".profile"}},
        {0x02, {L".profile", L"gamma9", L"README", L"Alpha", L"c.txt", L"gamma10", L"a.doc", L"beta", L"b.txt"}},
    };
    for (const SortCase& c : cases) {
        Names expected = c.expected;
        // Folders go by name under the name, extension and size keys, so plain order swaps the two
        // gamma folders in each of those rows. Date and no key never look at their names: the
        // dates 6 and 8 differ, and the array order is fixed.
        if (!natural && SortKey(c.mode) != SORT_DATE && SortKey(c.mode) != SORT_NONE) {
            // Plain order puts "gamma10" before "gamma9".
            auto g9 = std::find(expected.begin(), expected.end(), L"gamma9");
            auto g10 = std::find(expected.begin(), expected.end(), L"gamma10");
            std::iter_swap(g9, g10);
        }
        EXPECT_EQ(Sorted(kMixed, c.mode, natural), expected) << std::hex << c.mode << " natural " << natural;
    }
}

INSTANTIATE_TEST_SUITE_P(NaturalAndPlain, SortModes, testing::Values(true, false));

TEST(FileSortTest, NaturalNamesWithDigitRuns)
{
    std::vector<EntrySpec> files = {{L"file10.txt"}, {L"file9.txt"}, {L"file009.txt"}};
    // 009 and 9 are the same number, so the one with more leading zeros goes first, and 10 follows
    // as the larger number. Plain order goes by the first differing character: 0, then 1, then 9.
    EXPECT_EQ(Sorted(files, 0x11, true), (Names{L"file009.txt", L"file9.txt", L"file10.txt"}));
    EXPECT_EQ(Sorted(files, 0x11, false), (Names{L"file009.txt", L"file10.txt", L"file9.txt"}));
    // A name without a natural key (not ASCII) sends its group through the walking comparison.
    std::vector<EntrySpec> mixed = {{L"b\u00e9.txt", false, 1, 1}, {L"a10.txt", false, 2, 2}, {L"a9.txt", false, 3, 3}};
    EXPECT_EQ(Sorted(mixed, 0x11, true), (Names{L"a9.txt", L"a10.txt", L"b\u00e9.txt"}));
    // The sizes 3, 2, 1 in descending order happen to give the same sequence as the names.
    EXPECT_EQ(Sorted(mixed, 0x32, true), (Names{L"a9.txt", L"a10.txt", L"b\u00e9.txt"}));
    // Runs longer than any integer type, equal numbers with more leading zeros first, and a digit
    // in the first position compared as a character.
    std::vector<EntrySpec> long_ = {{L"a123456789012345678901234567891"}, {L"a99"}, {L"a0099"},
                                    {L"a123456789012345678901234567890"}, {L"10"}, {L"2"}};
    // 10 comes before 2 because a digit in first position is compared as a character. The two
    // longest runs have 30 digits and differ only in the last one.
    EXPECT_EQ(Sorted(long_, 0x11, true), (Names{L"10", L"2", L"a0099", L"a99", L"a123456789012345678901234567890",
                                                L"a123456789012345678901234567891"}));
}

// The answer is not a symmetric three-way result: 1 means the pair is out of order, 0 means it may
// stay as it is, and -1 appears here only for a folder ahead of a file. So a before b gives 0, not
// -1, in ascending order.
TEST(FileSortTest, AnswersOfTheComparison)
{
    auto entries = test::EntriesOf({{L"dir", true}, {L"a.txt"}, {L"b.txt"}});
    NameOrder order(true);
    FileEntry &dir = *entries[0], &a = *entries[1], &b = *entries[2];
    for (uint32_t mode : {0x11u, 0x12u, 0x22u, 0x41u}) {
        EXPECT_EQ(SortAnswer(dir, a, mode, order), -1) << mode;
        EXPECT_EQ(SortAnswer(a, dir, mode, order), 1) << mode;
    }
    EXPECT_EQ(SortAnswer(a, b, 0x11, order), 0);
    EXPECT_EQ(SortAnswer(b, a, 0x11, order), 1);
    EXPECT_EQ(SortAnswer(a, b, 0x12, order), 1);
    EXPECT_EQ(SortAnswer(a, a, 0x12, order), 0);
    // No key: the array order, whatever the kind.
    EXPECT_EQ(SortAnswer(dir, a, 0x01, order), 0);
    // dir has array index 0 and a has 1, so ascending order rejects a before dir and descending
    // order rejects dir before a.
    EXPECT_EQ(SortAnswer(a, dir, 0x01, order), 1);
    EXPECT_EQ(SortAnswer(dir, a, 0x02, order), 1);
}

TEST(FileSortTest, SortKeysOrderAsThePlainComparison)
{
    const std::vector<std::wstring> names = {L"a",   L"B",    L"_x",   L"-y",  L"\u00e9t\u00e9", L"ete", L"E",
                                             L"z10", L"z9",   L"\u00df", L"ss", L"Zebra",      L"zebra", L"",
                                             L"a b", L"a-b",  L"ab",   L"\u00c4pfel", L"apfel", L"1", L"~"};
    for (const std::wstring& a : names) {
        // Pairing each name with each, itself included, tests both directions and equal keys.
        for (const std::wstring& b : names) {
            std::string ka = PlainSortKey(a), kb = PlainSortKey(b);
            int keys = ka < kb ? -1 : ka > kb ? 1 : 0;
            int plain = PlainCompare(a, b);
            // PlainCompare promises only a sign, so its result is reduced to -1, 0 or 1 before it
            // is compared.
            plain = plain < 0 ? -1 : plain > 0 ? 1 : 0;
            EXPECT_EQ(keys, plain) << test::Narrow(a) << " / " << test::Narrow(b);
        }
    }
}

TEST(FileSortTest, NaturalKeysOrderAsTheNaturalComparison)
{
    const std::vector<std::wstring> names = {
        L"",       L"a",      L"A",     L"a2",     L"a10",    L"a02",   L"a002",  L"a0",    L"a00",  L"2",
        L"10",     L"02",     L"x9y",   L"x10y",   L"x9",     L"x09z",  L"file10", L"file9", L"file009",
        L"a-b",    L"a_b",    L"ab",    L"a b",    L"z",      L"~1",    L"1a",    L"a1b2",  L"a1b10", L"a12345678901234567890",
        L"a12345678901234567891", L"a.b", L"A.B9", L".profile", L"Zebra", L"zebra", L"a'b", L"a9z", L"a9-"};
    for (const std::wstring& a : names) {
        // Both buffers are reused from name to name, so NaturalSortKey has to replace the old
        // content and not append to it.
        std::u32string ka, kb;
        ASSERT_TRUE(NaturalSortKey(a, ka)) << test::Narrow(a);
        for (const std::wstring& b : names) {
            ASSERT_TRUE(NaturalSortKey(b, kb));
            int keys = ka.compare(kb);
            keys = keys < 0 ? -1 : keys > 0 ? 1 : 0;
            // Unlike the plain test, this one takes the result unreduced, so NaturalCompare must
            // return exactly -1, 0 or 1.
            EXPECT_EQ(keys, NaturalCompare(a, b)) << test::Narrow(a) << " / " << test::Narrow(b);
        }
    }
    std::u32string key;
    EXPECT_FALSE(NaturalSortKey(L"\u00e9t\u00e9", key));  // walked instead
}

// The position where a change puts an entry is where a full stable sort would put it last.
TEST(FileSortTest, SortedInsertPositionMatchesAFullSort)
{
    // beta, b.txt and c.txt repeat entries of kMixed in full, which forces ties under each key.
    // zz.zzz, with the largest size and latest date among the files, and a.aaa, with the smallest
    // of both, reach the ends of the file group.
    const std::vector<EntrySpec> additions = {
        {L"beta", true, 0, 7},  {L"aardvark", true, 0, 1}, {L"zulu", true, 0, 99}, {L"b.txt", false, 300, 3},
        {L"a.aaa", false, 1, 0}, {L"zz.zzz", false, 1000, 100}, {L"c.txt", false, 100, 1}, {L"NOEXT", false, 60, 2},
    };
    for (uint32_t mode : {0x11u, 0x12u, 0x21u, 0x22u, 0x31u, 0x32u, 0x41u, 0x42u}) {
        for (const EntrySpec& added : additions) {
            std::vector<EntrySpec> specs = kMixed;
            specs.push_back(added);
            auto entries = test::EntriesOf(specs);
            std::vector<FileEntry*> shown;
            // Stops one short, because the last entry is the addition and must not be in the list
            // yet.
            for (size_t i = 0; i + 1 < entries.size(); ++i)
                shown.push_back(entries[i].get());
            NameOrder order(true);
            // The insert position only has meaning in a list already sorted by the same mode and
            // name order.
            SortShown(shown, mode, order);
            std::vector<FileEntry*> all = shown;
            // Appending the addition last makes a stable sort leave it behind its equals: a second
            // beta under 0x11 ends at 2, after Alpha and the first beta.
            all.push_back(entries.back().get());
            // The two vectors share their entries, so this sort renumbers viewIndex for those in
            // shown as well; only the order of the shown vector itself stays as it was.
            SortShown(all, mode, order);
            // The search is by pointer, so an entry with the same name is not mistaken for the
            // addition.
            size_t expected = std::find(all.begin(), all.end(), entries.back().get()) - all.begin();
            EXPECT_EQ(SortedInsertPosition(shown, *entries.back(), mode, order), expected)
                << std::hex << mode << " " << test::Narrow(added.name);
        }
    }
    // No key: at the end.
    auto entries = test::EntriesOf(kMixed);
    std::vector<FileEntry*> shown;
    for (auto& entry : entries)
        shown.push_back(entry.get());
    NameOrder order(true);
    // The entry passed is already the first in the list, yet the answer is still the end, 9. Going
    // back to the array's order is something FileList's Place does, not this function.
    EXPECT_EQ(SortedInsertPosition(shown, *shown[0], 0x01, order), shown.size());
}

} // namespace
} // namespace zrx
