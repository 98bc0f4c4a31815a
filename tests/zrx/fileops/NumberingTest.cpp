/*
 * Checks how a free numbered name is found, and the texts built from counts and name lists. Next
 * plays the folder for the numbering cases: one callback feeds the names present to the search,
 * the other answers whether a candidate is taken. No file on disk is needed for that.
 */
#include "zrx/fileops/Numbering.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "zrx/fileops/NameList.h"

namespace zrx {
namespace {

std::wstring Next(const std::wstring& name, bool folder, bool intelirename, std::vector<std::wstring> present)
{
    // The set compares letter case exactly, so REPORT(9).TXT raises the number to 10 only through
    // the listing callback; it makes no candidate taken.
    std::set<std::wstring> taken(present.begin(), present.end());
    return NextNumberedName(
        name, folder, intelirename,
        [&](const std::function<void(std::wstring_view)>& each) {
            for (const std::wstring& n : present)
                each(n);
        },
        [&](const std::wstring& candidate) { return taken.count(candidate) > 0; });
}

TEST(NumberingTest, NewNamesFollowTheRule)
{
    // With intelirename the first number is 2, without it 1. A number already in the name or the
    // folder is raised by one in both modes, so report.txt beside report(6).txt gives 7 and not
    // the lowest free number.
    struct Case {
        const wchar_t* name;
        bool folder;
        bool intelirename;
        std::vector<std::wstring> present;
        const wchar_t* expected;
    } cases[] = {
        {L"report.txt", false, true, {L"report.txt"}, L"report(2).txt"},
        {L"report.txt", false, false, {L"report.txt"}, L"report(1).txt"},
        {L"report.txt", false, true, {L"report.txt", L"report(6).txt"}, L"report(7).txt"},
        {L"report.txt", false, false, {L"report.txt", L"report(1).txt", L"report(2).txt"}, L"report(3).txt"},
        {L"report(6).txt", false, true, {L"report(6).txt"}, L"report(7).txt"},
        {L"report(1).txt", false, true, {L"report(1).txt"}, L"report(2).txt"},
        // the pattern ignores letter case, as the file system's does
        {L"report.txt", false, true, {L"REPORT(9).TXT"}, L"report(10).txt"},
        // another extension or a text in the parentheses is no match
        {L"report.txt", false, true, {L"report(9).doc", L"report(x).txt", L"report (8).txt"}, L"report(2).txt"},
        // a folder's whole name is its stem
        {L"v1.2", true, true, {L"v1.2", L"v1.2(4)"}, L"v1.2(5)"},
        {L"Photos", true, false, {L"Photos"}, L"Photos(1)"},
        // "(" as the first character is no suffix
        {L"(5)", true, true, {}, L"(5)(2)"},
        {L"(5).txt", false, true, {}, L"(5)(2).txt"},
        {L"()", true, true, {}, L"()(2)"},
        // empty digits count as 0
        {L"a().txt", false, false, {}, L"a(1).txt"},
        // numbers above 32 bits count
        {L"a(4294967296).txt", false, true, {}, L"a(4294967297).txt"},
        // 25 digits are no number
        {L"a(1234567890123456789012345).txt", false, true, {},
         L"a(1234567890123456789012345)(2).txt"},
        {L"noext", false, true, {}, L"noext(2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Next(c.name, c.folder, c.intelirename, c.present), c.expected) << c.name;
}

TEST(NumberingTest, TheHighestNumberStillGivesAFreeName)
{
    // This is 2^64 - 1, so one more would wrap in 64 bits. The expected names fall back to the
    // lowest free number from 1, even with intelirename on.
    std::wstring top = L"a(18446744073709551615).txt";
    EXPECT_EQ(Next(top, false, true, {top}), L"a(1).txt");
    EXPECT_EQ(Next(L"a.txt", false, true, {L"a(1).txt", top}), L"a(2).txt");
}

TEST(NumberingTest, CountingTextAndPercent)
{
    EXPECT_EQ(CountingText(2, 5), L"Folder Count : 2    File Count : 5    ");
    EXPECT_EQ(CountingText(0, 1), L"File Count : 1    ");
    EXPECT_EQ(CountingText(0, 0), L"");
    // A total of 0 counts as finished and is never divided by.
    EXPECT_FLOAT_EQ(PercentOf(0, 0), 100.0f);
    EXPECT_FLOAT_EQ(PercentOf(1, 4), 25.0f);
    EXPECT_FLOAT_EQ(PercentOf(3000000000LL, 6000000000LL), 50.0f);
}

TEST(NumberingTest, JoinedNamesStopAtTheLimit)
{
    NameList names = {{L"Photos", true}, {L"notes.txt", false}, {L" ;odd", false}};
    EXPECT_EQ(JoinedNamesText(names), L" \\Photos : notes.txt :  ;odd");
    NameList many(300, NameEntry{L"file0001.txt", false});
    // The first name takes 13 characters with its leading blank, each further one 15 with its
    // separator. 17 names make 253 and 18 make 268, the one count of whole names that fits both
    // bounds.
    std::wstring text = JoinedNamesText(many);
    EXPECT_GE(text.size(), 260u);
    EXPECT_LT(text.size(), 260u + 15);
    EXPECT_EQ(EntryFullPath(L"C:\\b\\", {L"Photos", true}), L"C:\\b\\Photos\\");
    EXPECT_EQ(EntryFullPath(L"C:\\b\\", {L"a;b", false}), L"C:\\b\\a;b");
}

} // namespace
} // namespace zrx
