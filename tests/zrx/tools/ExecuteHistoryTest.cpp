/*
 * Covers the command line history kept for a file, first as text steps on literal tables and then
 * as a real file in a temporary folder. The text steps name the history file, pick lines out of
 * the path history, merge the choices, order the lines to save and split section buffers. The file
 * tests read back through ReadCommandHistory what WriteCommandHistory or raw bytes put there, so a
 * change of format has to be made on the writing and reading sides together.
 */
#include "zrx/tools/ExecuteHistory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

#include "testkit/TestKit.h"

namespace zrx {
namespace {

using Lines = std::vector<std::wstring>;

TEST(ExecuteHistoryTest, TheHistoryFileSitsBesideTheFile)
{
    // A name with an extension takes _fcl directly, while one without gets a dot first, so readme
    // becomes readme._fcl.
    struct Case {
        const wchar_t* file;
        const wchar_t* history;
    } cases[] = {
        {L"C:\\Data\\readme.txt", L"C:\\Data\\readme.txt_fcl"},
        {L"C:\\Data\\readme", L"C:\\Data\\readme._fcl"},
        {L"C:\\Data.d\\readme", L"C:\\Data.d\\readme._fcl"},  // a dot of the folder is no extension
        {L"C:\\Data\\a.tar.gz", L"C:\\Data\\a.tar.gz_fcl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandHistoryFile(c.file), c.history) << test::Narrow(c.file);
}

TEST(ExecuteHistoryTest, PathHistoryEntriesOfTheFileGiveTheirCommandLines)
{
    Lines history = {
        L"C:\\Tools\\Run.EXE  -x 1",    // letters compared without case; the spaces go
        L"c:\\tools\\run.exe",           // no command line
        L"C:\\Tools\\run.exe2 -y",       // another file
        L"C:\\TOOLS\\RUN.EXE -x 1",      // the same line again
        L"D:\\Tools\\run.exe -z",
        L"C:\\Tools\\run.exe\t-t",       // only a space separates
        L"C:\\Tools\\run.exe    ",       // spaces alone
        L"C:\\Tools\\run.exe /b \"C:\\x y\"",
        L"C:\\Ä\\run.exe -a",
    };
    // Two of the nine entries survive, in the order of the history. "-x 1" is listed once although
    // its path is spelled two ways, and the quotes of the /b line stay.
    EXPECT_EQ(PathHistoryCommandLines(history, L"C:\\tools\\run.exe"), (Lines{L"-x 1", L"/b \"C:\\x y\""}));
    // Only a to z are folded: other letters must match exactly.
    EXPECT_EQ(PathHistoryCommandLines(history, L"C:\\ä\\run.exe"), Lines{});
    EXPECT_EQ(PathHistoryCommandLines(history, L"C:\\Ä\\run.exe"), Lines{L"-a"});
}

TEST(ExecuteHistoryTest, ChoicesListThePathHistoryFirstAndSelectTheCurrentLine)
{
    Lines pathLines = {L"p1", L"p2"};
    // The second p2 and the empty line drop out, and the 300 letters are cut to kCommandLineChars.
    Lines fileLines = {L"p2", L"f1", L"", std::wstring(300, L'w')};
    // An empty current line selects nothing, which is -1. A listed one gives its index, and an
    // unlisted one is appended, so "new" lands at 4 behind four items.
    struct Case {
        const wchar_t* current;
        Lines items;
        int selected;
    } cases[] = {
        {L"", {L"p1", L"p2", L"f1", std::wstring(kCommandLineChars, L'w')}, -1},
        {L"f1", {L"p1", L"p2", L"f1", std::wstring(kCommandLineChars, L'w')}, 2},
        {L"new", {L"p1", L"p2", L"f1", std::wstring(kCommandLineChars, L'w'), L"new"}, 4},
    };
    for (const Case& c : cases) {
        CommandLineChoices choices = BuildCommandLineChoices(pathLines, fileLines, c.current);
        EXPECT_EQ(choices.items, c.items) << test::Narrow(c.current);
        EXPECT_EQ(choices.selected, c.selected) << test::Narrow(c.current);
    }
}

TEST(ExecuteHistoryTest, SavingPutsTheTypedLineFirst)
{
    // A typed line that is already listed moves to the front and is not doubled. Each of the two
    // line break characters becomes one space, hence the two spaces between x and y.
    struct Case {
        const wchar_t* typed;
        Lines items;
        Lines saved;
    } cases[] = {
        {L"b", {L"a", L"b"}, {L"b", L"a"}},
        {L"c", {L"a", L"b"}, {L"c", L"a", L"b"}},
        {L"", {L"a", L"b"}, {L"a", L"b"}},              // nothing typed: no empty line
        {L"x\r\ny", {L"a"}, {L"x  y", L"a"}},          // a line break cannot start a section
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLinesToSave(c.typed, c.items), c.saved) << test::Narrow(c.typed);
}

TEST(ExecuteHistoryTest, SectionBuffersSplitIntoLines)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the embedded nulls, where a plain literal would end at the first one.
    EXPECT_EQ(SplitSectionLines(L"a\0b c\0\0"sv, false), (Lines{L"a", L"b c"}));
    EXPECT_EQ(SplitSectionLines(L"a\0b c\0\0"sv, true), Lines{L"a"});  // the last may be cut
    EXPECT_EQ(SplitSectionLines(L"a\0b"sv, false), Lines{L"a"});        // unterminated
    EXPECT_EQ(SplitSectionLines(L"\0"sv, false), Lines{});
    EXPECT_EQ(CommandHistoryText({L"b", L"a"}), L"\xFEFF[COMMANDLINE]\r\nb\r\na\r\n");
}

TEST(ExecuteHistoryTest, LinesWithoutEqualsSignSurviveTheFileAndItStaysHidden)
{
    test::TempDir dir(L"history");
    std::wstring file = dir / L"readme.txt_fcl";
    // Lines with and without an equals sign, with quotes and with letters of several scripts must
    // all come back unchanged.
    Lines lines = {L"b", L"a", L"-o \"C:\\x y\"", L"/k=v", L"caf\u00e9 \u65e5\u672c"};
    ASSERT_TRUE(WriteCommandHistory(file, lines));
    EXPECT_EQ(ReadCommandHistory(file), lines);
    DWORD attributes = ::GetFileAttributesW(file.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    // A hidden file is replaced again (creating over it without the hidden flag is refused).
    ASSERT_TRUE(WriteCommandHistory(file, {L"c"}));
    EXPECT_EQ(ReadCommandHistory(file), Lines{L"c"});
    EXPECT_EQ(ReadCommandHistory(dir / L"missing_fcl"), Lines{});
}

TEST(ExecuteHistoryTest, AHugeHistoryFileIsReadBounded)
{
    test::TempDir dir(L"history-huge");
    std::wstring file = dir / L"big.txt_fcl";
    std::string bytes = "[COMMANDLINE]\r\n";
    // These bytes carry no byte order mark, so the reader is also tried on narrow text.
    for (int i = 0; i < 200000; ++i)
        bytes += "command line number " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(test::WriteFileBytes(file, bytes));
    auto start = std::chrono::steady_clock::now();
    Lines read = ReadCommandHistory(file);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first kHistoryLines lines are kept, not the last ones.
    ASSERT_EQ(read.size(), kHistoryLines);
    EXPECT_EQ(read.front(), L"command line number 0");
    EXPECT_LT(seconds, 20.0);
}

} // namespace
} // namespace zrx
