// The names a new tool may take and the names deleted tools are kept under.
#include "zrx/tools/ToolNames.h"

#include <gtest/gtest.h>

#include <set>

#include "testkit/TestKit.h"

namespace zrx {
namespace {

// The rows sit in near pairs, so a rule that is one step too wide or too narrow fails here. 31
// characters pass and 32 do not. "COM1" is refused and "COM0" is not. "lpt9.txt" shows that a
// device name counts with an extension and in small letters, while "CONSOLE" shows that merely
// starting with one is no reason to refuse.
TEST(ToolNames, ANewToolNameIsOneUsableFolderName)
{
    struct Case {
        const wchar_t* name;
        bool valid;
    };
    const Case cases[] = {
        {L"Viewer", true},
        {L"My Tool 2", true},
        {L"v1.2", true},
        {L"\u30C4\u30FC\u30EB", true},  // letters beyond ASCII
        {L"1234567890123456789012345678901", true},  // 31 characters
        {L"12345678901234567890123456789012", false},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"a\\b", false},
        {L"a/b", false},
        {L"a:b", false},
        {L"a*", false},
        {L"a?", false},
        {L"\"a\"", false},
        {L"<a>", false},
        {L"a|b", false},
        {L"a\tb", false},
        {L"tool.", false},
        {L"tool ", false},
        {L"CON", false},
        {L"nul", false},
        {L"COM1", false},
        {L"lpt9.txt", false},
        {L"COM0", true},
        {L"CONSOLE", true},
        {L"_Viewer", false},  // the form of a deleted tool
        {L"Viewer_", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidToolName(c.name), c.valid) << test::Narrow(c.name);
}

TEST(ToolNames, ADeletedToolTakesTheFirstFreeUnderscoredName)
{
    struct Case {
        const wchar_t* folder;
        std::set<std::wstring> taken;
        const wchar_t* expected;
    };
    // In the last row "__Viewer" is taken but "_Viewer" is free, and the answer is "_Viewer": the
    // search starts at one underscore and does not go on from the longest name in use.
    const Case cases[] = {
        {L"Viewer", {}, L"_Viewer"},
        {L"Viewer", {L"_Viewer"}, L"__Viewer"},
        {L"Viewer", {L"_Viewer", L"__Viewer"}, L"___Viewer"},
        {L"Viewer", {L"__Viewer"}, L"_Viewer"},
    };
    for (const Case& c : cases) {
        auto name = DeletedToolFolderName(c.folder, [&](const std::wstring& n) { return c.taken.count(n) > 0; });
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, c.expected);
    }
    int asked = 0;
    // The comma expression counts the question and then answers "taken", so no candidate is ever
    // free. The search must give up by itself and return an empty result after fewer than 300
    // questions.
    EXPECT_FALSE(DeletedToolFolderName(L"Viewer", [&](const std::wstring&) { return ++asked, true; }).has_value())
        << "every name taken: the search ends";
    EXPECT_LT(asked, 300);
}

TEST(ToolNames, RetiringAFolderRenamesItPastTheDeletedOnes)
{
    test::TempDir dir(L"tool-names");
    // "_Viewer" already exists, so the retired folder has to become "__Viewer" with its content
    // moved along.
    for (const wchar_t* folder : {L"Viewer", L"_Viewer"})
        ASSERT_TRUE(::CreateDirectoryW((dir / folder).c_str(), nullptr));
    ASSERT_TRUE(test::WriteFileBytes(dir / L"Viewer\\tool.ini", "[APPLICATION]\r\nname=Viewer\r\n"));

    std::wstring retired;
    EXPECT_EQ(RetireToolFolder(dir.path(), L"Viewer", &retired), 0u);
    EXPECT_EQ(retired, L"__Viewer");
    EXPECT_FALSE(test::FileExists(dir / L"Viewer"));
    EXPECT_TRUE(test::FileExists(dir / L"_Viewer"));
    EXPECT_EQ(test::ReadFileBytes(dir / L"__Viewer\\tool.ini"), "[APPLICATION]\r\nname=Viewer\r\n");

    // 0 means success, so a folder that is not there must give another value. The out parameter
    // may be left out.
    EXPECT_NE(RetireToolFolder(dir.path(), L"Missing"), 0u);
}

TEST(ToolNames, ANewFolderIsMadeOnlyForAValidFreeName)
{
    test::TempDir dir(L"tool-create");
    EXPECT_TRUE(CreateToolFolder(dir.path(), L"Lister"));
    EXPECT_TRUE(test::FileExists(dir / L"Lister"));
    // The name differs from the existing folder in letter case alone, which Windows treats as the
    // same folder.
    EXPECT_FALSE(CreateToolFolder(dir.path(), L"lister")) << "another tool lives there";
    EXPECT_FALSE(CreateToolFolder(dir.path(), L"_Lister"));
    EXPECT_FALSE(test::FileExists(dir / L"_Lister"));
    EXPECT_FALSE(CreateToolFolder(dir.path(), L"a:b"));
}

} // namespace
} // namespace zrx
