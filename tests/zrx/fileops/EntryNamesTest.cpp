/*
 * Checks the rules for file and folder names as plain text: splitting, reading typed or pasted
 * fields, refusing, trimming, naming backups and stepping through parent paths. No case touches
 * the disk; the clock and the names in use reach BackupName as arguments. The extension comes in
 * two forms: with its dot in the results of SplitEntryName and ReadNameFields and in what
 * BackupName takes, without it in the result of PastedNameFields and in what FullNameText takes.
 */
#include "zrx/fileops/EntryNames.h"

#include <gtest/gtest.h>

#include "testkit/TestKit.h"

#include <set>
#include <string>

namespace zrx {
namespace {

// The last dot splits the name and stays with the extension, so name plus extension gives the full
// name back: "archive.tar" and ".gz", or "trailing" and ".". A folder's dots belong to its name.
TEST(EntryNamesTest, SplittingANameForTheFields)
{
    struct Case {
        const wchar_t* full;
        bool folder;
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"readme.txt", false, L"readme", L".txt"},
        {L"archive.tar.gz", false, L"archive.tar", L".gz"},
        {L"Makefile", false, L"Makefile", L""},
        {L"trailing.", false, L"trailing", L"."},
        {L".profile", false, L".profile", L""},  // the name field is never left empty
        {L"my.folder", true, L"my.folder", L""},
    };
    for (const Case& c : cases) {
        NameParts parts = SplitEntryName(c.full, c.folder);
        EXPECT_EQ(parts.name, c.name) << c.full;
        EXPECT_EQ(parts.extension, c.extension) << c.full;
    }
}

// A name is cut to 259 characters, so 300 typed ones lose 41. An extension without a dot gets one,
// but an empty extension stays empty.
TEST(EntryNamesTest, ReadingTheFields)
{
    struct Case {
        std::wstring name, extension;
        bool read;
        std::wstring wantName, wantExtension;
    } cases[] = {
        {L"report", L"txt", true, L"report", L".txt"},
        {L"report", L".txt", true, L"report", L".txt"},   // a typed dot is not doubled
        {L"report.", L"", true, L"report", L""},          // one trailing dot goes
        {L"report..", L"", true, L"report.", L""},        // only one
        {L"", L"txt", false, L"", L""},                   // an empty name does nothing
        {std::wstring(300, L'a'), L"", true, std::wstring(259, L'a'), L""},
        {std::wstring(259, L'a') + L".", L"", true, std::wstring(259, L'a'), L""},  // the cap comes first
    };
    for (const Case& c : cases) {
        std::optional<NameParts> parts = ReadNameFields(c.name, c.extension);
        ASSERT_EQ(parts.has_value(), c.read) << c.name.substr(0, 20);
        if (parts) {
            EXPECT_EQ(parts->name, c.wantName) << c.name.substr(0, 20);
            EXPECT_EQ(parts->extension, c.wantExtension) << c.name.substr(0, 20);
        }
    }
}

// Device names are refused in either letter case, with an extension, with a blank before the dot
// ("NUL .txt") and with a superscript digit such as U+00B9. The whole part before the dot has to
// match, so COM10 and CONSOLE pass; COM0 passes too.
TEST(EntryNamesTest, WhichTypedNamesAreTaken)
{
    struct Case {
        std::wstring name;
        bool valid;
    } cases[] = {
        {L"New Folder", true},   {L"a", true},          {L"\u00e9t\u00e9 \u65e5\u672c", true},
        {L"a:b", false},         {L"what?", false},     {L"a\\b", false},   {L"a/b", false},
        {L"a*", false},          {L"\"q\"", false},     {L"<x>", false},    {L"a|b", false},
        {L"tab\there", false},   {std::wstring(L"a\x1f"), false},            {L"", false},
        {L".", false},           {L"..", false},        {L"CON", false},    {L"con", false},
        {L"nul.txt", false},     {L"Com1", false},      {L"LPT9.log", false}, {L"NUL .txt", false},
        {L"COM0", true},         {L"COM10", true},      {L"CONSOLE", true}, {L"AUXILIARY.txt", true},
        {L"lpt", true},          {L"..a", true},        {L"CONIN$", false}, {L"conout$.txt", false},
        {L"COM\u00b9", false},   {L"LPT\u00b3.x", false}, {L"COM\u00b4", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidEntryName(c.name), c.valid) << test::Narrow(c.name);
}

TEST(EntryNamesTest, TrailingBlanksAndDotsAreDropped)
{
    EXPECT_EQ(TrimTypedName(L"name. . "), L"name");
    EXPECT_EQ(TrimTypedName(L" lead"), L" lead");  // a leading blank is part of the name
    EXPECT_EQ(TrimTypedName(L"a.b"), L"a.b");
    // A name of nothing but blanks and dots trims to an empty one, which ValidEntryName refuses.
    EXPECT_EQ(TrimTypedName(L" . "), L"");
}

TEST(EntryNamesTest, CopyAndPasteFullName)
{
    EXPECT_EQ(FullNameText(L"report", L"txt", false), L"report.txt");
    EXPECT_EQ(FullNameText(L"report", L"", false), L"report");
    EXPECT_EQ(FullNameText(L"my.folder", L"", true), L"my.folder");

    // The last dot splits and is dropped: "a.b.c" gives "a.b" and "c", the form that FullNameText
    // joins again with a dot.
    NameParts file = PastedNameFields(L"a.b.c", false);
    EXPECT_EQ(file.name, L"a.b");
    EXPECT_EQ(file.extension, L"c");
    NameParts bare = PastedNameFields(L"Makefile", false);
    EXPECT_EQ(bare.name, L"Makefile");
    EXPECT_EQ(bare.extension, L"");  // emptied
    // A leading dot is no extension; the line end of copied text is dropped.
    NameParts hidden = PastedNameFields(L".profile", false);
    EXPECT_EQ(hidden.name, L".profile");
    EXPECT_EQ(hidden.extension, L"");
    NameParts copied = PastedNameFields(L"notes.md\r\n", false);
    EXPECT_EQ(copied.name, L"notes");
    EXPECT_EQ(copied.extension, L"md");
    NameParts folder = PastedNameFields(L"v1.2", true);
    EXPECT_EQ(folder.name, L"v1.2");
    EXPECT_EQ(folder.extension, L"");
}

TEST(EntryNamesTest, BackupNameTakesTheDateThenTheTime)
{
    const LocalStamp now{2026, 3, 7, 9, 5, 1};
    std::set<std::wstring> existing;
    auto taken = [&](const std::wstring& name) { return existing.count(name) != 0; };

    // The result leaves the extension out, but the name asked about has it: "report_20260307.txt"
    // must be in the set before the time is added. Month, day and time parts are padded to two
    // digits, so 9:05:01 gives 090501.
    EXPECT_EQ(BackupName({L"report", L".txt"}, now, taken), std::optional<std::wstring>(L"report_20260307"));
    existing.insert(L"report_20260307.txt");
    EXPECT_EQ(BackupName({L"report", L".txt"}, now, taken), std::optional<std::wstring>(L"report_20260307_090501"));
    existing.insert(L"report_20260307_090501.txt");
    EXPECT_EQ(BackupName({L"report", L".txt"}, now, taken), std::nullopt);
    EXPECT_EQ(BackupName({L"", L".txt"}, now, taken), std::nullopt);

    // Lengths: the result fits one name of 255 characters, and the time needs a name below 244.
    auto free = [](const std::wstring&) { return false; };
    auto all = [](const std::wstring&) { return true; };
    EXPECT_EQ(BackupName({std::wstring(250, L'n'), L""}, now, free), std::nullopt);
    // The date adds 9 characters: 242 + 9 is the 251 returned, and ".txt" makes 255, the limit.
    // 243 would make 256.
    EXPECT_EQ(BackupName({std::wstring(242, L'n'), L".txt"}, now, free)->size(), 251u);
    EXPECT_EQ(BackupName({std::wstring(243, L'n'), L".txt"}, now, free), std::nullopt);
    std::optional<std::wstring> timed;
    // Calls a name taken unless it carries the time, which forces the longer form with 16 added
    // characters: 235 + 16 + 4 is 255 and fits, 236 gives 256.
    auto dateTaken = [&](const std::wstring& name) { return name.find(L"_090501") == std::wstring::npos; };
    EXPECT_TRUE(BackupName({std::wstring(235, L'n'), L".txt"}, now, dateTaken).has_value());
    EXPECT_EQ(BackupName({std::wstring(236, L'n'), L".txt"}, now, dateTaken), std::nullopt);
    EXPECT_EQ(BackupName({L"x", L""}, now, all), std::nullopt);
}

TEST(EntryNamesTest, ParentSteppingStaysBetweenTheRootAndTheStart)
{
    // The root may come without its backslash. The paths returned keep the spelling of the start
    // path and end in a backslash.
    ParentStepper steps(L"C:\\Data", L"C:\\Data\\a\\b\\");
    EXPECT_EQ(steps.Current(), L"C:\\Data\\a\\b\\");
    EXPECT_TRUE(steps.CanUp());
    EXPECT_FALSE(steps.CanDown());
    EXPECT_TRUE(steps.Up());
    EXPECT_EQ(steps.Current(), L"C:\\Data\\a\\");
    EXPECT_TRUE(steps.CanDown());
    EXPECT_TRUE(steps.Up());
    EXPECT_EQ(steps.Current(), L"C:\\Data\\");
    EXPECT_FALSE(steps.CanUp());  // the root path of the root
    EXPECT_FALSE(steps.Up());
    // Down retraces the two steps up and ends at the start path, so a third call is refused.
    EXPECT_TRUE(steps.Down());
    EXPECT_TRUE(steps.Down());
    EXPECT_EQ(steps.Current(), L"C:\\Data\\a\\b\\");
    EXPECT_FALSE(steps.Down());

    ParentStepper drive(L"c:\\", L"C:\\x\\");  // letter case of the root does not matter
    EXPECT_TRUE(drive.Up());
    EXPECT_EQ(drive.Current(), L"C:\\");
    EXPECT_FALSE(drive.CanUp());

    ParentStepper share(L"\\\\srv\\share\\", L"\\\\srv\\share\\d\\");
    EXPECT_TRUE(share.Up());
    EXPECT_EQ(share.Current(), L"\\\\srv\\share\\");
    EXPECT_FALSE(share.CanUp());

    // The start does not lie under this root, so the drive root ends the climb: the second Up
    // fails and Current stays where it was.
    ParentStepper outside(L"D:\\Root\\", L"C:\\x\\");  // never above a drive root
    EXPECT_TRUE(outside.Up());
    EXPECT_FALSE(outside.Up());
    EXPECT_EQ(outside.Current(), L"C:\\");
}

} // namespace
} // namespace zrx
