/*
 * Checks how a text setting becomes a list of folder names and how that list finds the repository
 * around a path. ParseReferenceFolders splits and limits the text, FindRepositoryFolder looks for
 * one of the names between a root and an item, and SetReferenceFolderSetting replaces a
 * process-wide text together with its parsed names. The last test changes that shared setting
 * while another thread reads it, then restores it.
 */
#include "zrx/browse/ReferenceFolders.h"

#include "zrx/core/Settings.h"

#include <gtest/gtest.h>

#include <thread>

namespace zrx {
namespace {

using Names = std::vector<std::wstring>;

TEST(ReferenceFoldersTest, NamesAreSeparatedBySpacesAndLimited)
{
    // 31 characters is the longest name kept; with a y added it has 32 and is dropped alone, so
    // the .git after it survives. The last case holds 18 letters and keeps the first 16, a to p.
    const std::wstring longest(31, L'x');
    const struct {
        std::wstring text;
        Names names;
    } cases[] = {
        {L".git .svn", {L".git", L".svn"}},
        {L"  \t .git\t\t.hg   CVS  ", {L".git", L".hg", L"CVS"}},
        {L"", {}},
        {L" \t ", {}},
        {longest + L" " + longest + L"y .git", {longest, L".git"}},  // too long for a name: left out
        {L"a b c d e f g h i j k l m n o p q r", {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k",
                                                  L"l", L"m", L"n", L"o", L"p"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReferenceFolders(c.text), c.names) << std::string(c.text.begin(), c.text.end());
}

TEST(ReferenceFoldersTest, TheRepositoryHoldsTheNearestReferenceFolder)
{
    // The innermost match wins: in outer\.svn\inner\.git the .git decides, which gives
    // outer\.svn\inner\. Names compare whole and without case, so .GIT matches but .gitignore does
    // not, and the item's own name counts as well as its folders.
    const Names names{L".git", L".svn"};
    const struct {
        const wchar_t* root;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* repository;  // null: none
    } cases[] = {
        {L"C:\\r\\", L"C:\\r\\repo\\", L".git", L"C:\\r\\repo\\"},
        {L"C:\\r\\", L"C:\\r\\repo\\", L".GIT", L"C:\\r\\repo\\"},
        {L"C:\\r\\", L"C:\\r\\repo\\.git\\refs\\heads\\", L"main", L"C:\\r\\repo\\"},
        {L"C:\\r", L"C:\\r\\repo\\.git", L"index", L"C:\\r\\repo\\"},
        {L"C:\\r\\", L"C:\\r\\outer\\.svn\\inner\\.git\\", L"x", L"C:\\r\\outer\\.svn\\inner\\"},
        {L"C:\\r\\", L"C:\\r\\", L".git", L"C:\\r\\"},
        {L"C:\\r\\", L"C:\\r\\repo\\src\\", L"main.c", nullptr},
        {L"C:\\r\\", L"C:\\r\\repo\\.gitignore\\", L"x", nullptr},
        {L"C:\\.git\\r\\", L"C:\\.git\\r\\", L"x", nullptr},  // the root's own folders do not count
        {L"C:\\.git\\r\\", L"C:\\.git\\r\\a\\", L"x", nullptr},
    };
    for (const auto& c : cases) {
        auto found = FindRepositoryFolder(names, c.root, c.folder, c.name);
        EXPECT_EQ(found.has_value(), c.repository != nullptr) << c.folder << c.name;
        if (found && c.repository) {
            EXPECT_EQ(*found, c.repository);
        }
    }
    EXPECT_FALSE(FindRepositoryFolder({}, L"C:\\r\\", L"C:\\r\\repo\\", L".git"));
}

TEST(ReferenceFoldersTest, TheSettingAndItsNamesChangeTogether)
{
    const std::wstring saved = ReferenceFolderSnapshot();
    // Set before the reader starts, or it could see the saved text and count a mismatch.
    SetReferenceFolderSetting(L".git");
    std::atomic<bool> running{true};
    std::atomic<int> mismatches{0};
    // A reader on another thread always sees a whole text.
    std::thread reader([&] {
        while (running) {
            std::vector<std::wstring> names = ReferenceFolderNames();
            if (names != Names{L".git"} && names != Names{L".hg", L".bzr"})
                ++mismatches;
        }
    });
    // The last pass is i = 1999, which is odd, so the setting ends as .git for the checks below.
    for (int i = 0; i < 2000; ++i)
        SetReferenceFolderSetting(i % 2 ? L".git" : L".hg .bzr");
    running = false;
    // The thread uses locals by reference, so it must end before they do.
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(ReferenceFolderSnapshot(), L".git");
    EXPECT_EQ(ReferenceFolderNames(), (Names{L".git"}));
    SetReferenceFolderSetting(saved);
    EXPECT_EQ(ReferenceFolderNames(), ParseReferenceFolders(saved));
}

} // namespace
} // namespace zrx
