/*
 * Checks that focus and selection end up in the right pane after a file operation. The fixture
 * puts plain edit controls in place of the tree and the list and points the global links at
 * lambdas that record each call. The tests then run the bracket, the direct selection calls and
 * the callback that waits for a change event, and compare the records. Tree and list share one
 * piece of state, the listed folder, which moves when the tree opens a folder.
 */
#include "zrx/fileops/OperationBracket.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeQueue.h"

namespace zrx {
namespace {

// Two stand-in panes in one top-level window; the links point at them.
class OperationBracketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame.reset(::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                        nullptr, nullptr, nullptr, nullptr));
        // Edit controls can hold the keyboard focus, which the bracket reads and sets. The third
        // one, other, belongs to no link and stands for any window outside the panes.
        tree = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_frame.get(), nullptr,
                                 nullptr, nullptr);
        list = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, m_frame.get(), nullptr,
                                 nullptr, nullptr);
        other = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, m_frame.get(), nullptr,
                                  nullptr, nullptr);
        ::SetForegroundWindow(m_frame.get());
        TreeLinks().window = [this] { return tree; };
        // The attempt is recorded even when it fails, so opened counts requests and not successes.
        TreeLinks().openFolder = [this](const std::wstring& folder) {
            opened.push_back(folder);
            if (!treeHolds)
                return false;
            listed = folder;  // the tree's selection lists the folder
            return true;
        };
        ListLinks().window = [this] { return list; };
        ListLinks().folder = [this] { return listed; };
        ListLinks().selectEntry = [this](const std::wstring& name) {
            selected.push_back(name);
            return true;
        };
        ListLinks().cancelIdle = [this] { ++cancels; };
    }
    void TearDown() override
    {
        // The links are global and their lambdas capture this fixture, so they must be emptied
        // before it goes.
        TreeLinks() = FolderTreeLinks{};
        ListLinks() = FileListLinks{};
        BarsLinks() = BarLinks{};
        ClearChangeCallback();
    }

    HWND tree = nullptr, list = nullptr, other = nullptr;
    std::wstring listed = L"C:\\Work\\";
    // False makes the tree refuse every folder, as if its current root did not contain it.
    bool treeHolds = true;
    std::vector<std::wstring> opened, selected;
    int cancels = 0;

private:
    UniqueWindow m_frame;
};

TEST_F(OperationBracketTest, TheFocusGoesBackToThePaneThatHadIt)
{
    for (HWND pane : {tree, list}) {
        ::SetFocus(pane);
        ASSERT_EQ(::GetFocus(), pane);
        {
            // The pane is remembered on construction and gets the focus back on destruction, so
            // the closing brace of this block is the step under test.
            OperationBracket bracket;
            EXPECT_EQ(bracket.Pane(), pane == tree ? FocusedPane::Tree : FocusedPane::List);
            ::SetFocus(other);  // a dialog took it meanwhile
        }
        EXPECT_EQ(::GetFocus(), pane);
    }
    ::SetFocus(other);
    {
        OperationBracket bracket;
        EXPECT_EQ(bracket.Pane(), FocusedPane::None);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(selected.empty()) << "nothing to select unless asked";
}

TEST_F(OperationBracketTest, SelectAfterSelectsInTheRememberedPane)
{
    ::SetFocus(list);
    {
        OperationBracket bracket;
        // Case and the missing backslash must not matter when this is compared with the listed
        // folder.
        bracket.SelectAfter(L"c:\\work", L"New Folder");  // the list's folder, spelt otherwise
    }
    EXPECT_EQ(selected, std::vector<std::wstring>{L"New Folder"});
    {
        OperationBracket bracket;
        bracket.SelectAfter(L"C:\\Other\\", L"x");  // not on view: nothing
    }
    EXPECT_EQ(selected.size(), 1u);

    ::SetFocus(tree);
    {
        OperationBracket bracket;
        // For the tree the name is a folder to open, so parent and name are joined with a closing
        // backslash.
        bracket.SelectAfter(L"C:\\Work\\", L"Renamed");
    }
    EXPECT_EQ(opened, std::vector<std::wstring>{L"C:\\Work\\Renamed\\"});
    EXPECT_EQ(cancels, 1) << "the list's idle pass stops first";
}

TEST_F(OperationBracketTest, SelectEntryFollowsIntoAnExistingFolderOnly)
{
    test::TempDir dir(L"select");
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    EXPECT_TRUE(SelectEntry(L"c:\\work", L"a.txt", false));  // on view, spelt otherwise
    EXPECT_FALSE(SelectEntry(dir / L"sub", L"b.txt", false));  // elsewhere, not followed
    // Following is allowed here, but the folder does not exist, so nothing is opened and the idle
    // pass is left running.
    EXPECT_FALSE(SelectEntry(dir / L"missing", L"b.txt", true));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(SelectEntry(dir / L"sub", L"b.txt", true));
    EXPECT_EQ(opened, std::vector<std::wstring>{dir / L"sub\\"});
    EXPECT_EQ(cancels, 1) << "the list's idle pass stops before the view moves";
    // The two refused calls left no selection behind.
    EXPECT_EQ(selected, (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
}

TEST_F(OperationBracketTest, JumpToEntryOpensTheFoldersRootWhenTheTreeLacksIt)
{
    test::TempDir dir(L"jump");
    treeHolds = false;
    std::vector<std::wstring> rootOpened;
    // Opening the root does not change the listed folder. It only lets the tree accept the folder
    // from now on, and the list follows through openFolder.
    BarsLinks().openPathInRoot = [&](const std::wstring& path) {
        rootOpened.push_back(path);
        treeHolds = true;  // the root that holds it is current now
        return true;
    };
    EXPECT_TRUE(JumpToEntry(dir.path(), L"found.txt"));
    EXPECT_EQ(rootOpened, std::vector<std::wstring>{dir.path()});
    EXPECT_EQ(selected, std::vector<std::wstring>{L"found.txt"});

    // Neither the tree nor a root takes the folder now, so the jump has to report failure.
    BarsLinks().openPathInRoot = [](const std::wstring&) { return false; };
    treeHolds = false;
    EXPECT_FALSE(JumpToEntry(dir / L"nowhere", L"x"));
}

TEST_F(OperationBracketTest, TheSelectAfterCallbackWaitsForItsEntry)
{
    SelectAfterChange(CHANGE_RENAMED, L"C:\\Work", L"New.txt");
    ASSERT_TRUE(ChangeCallbackSet());
    // Right folder and action but another name; the next event has the right name in another
    // folder. Both must leave the callback waiting.
    ChangeEvent other{nullptr, CHANGE_RENAMED, L"C:\\Work\\", L"other.txt", L"x.txt"};
    OfferToChangeCallback(other);
    ChangeEvent elsewhere{nullptr, CHANGE_RENAMED, L"C:\\Else\\", L"New.txt", L"x.txt"};
    OfferToChangeCallback(elsewhere);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(ChangeCallbackSet());
    ChangeEvent mine{nullptr, CHANGE_RENAMED, L"c:\\work\\", L"new.TXT", L"x.txt"};  // as the monitor spells it
    OfferToChangeCallback(mine);
    // The name selected is spelt as in the event, not as in the request.
    EXPECT_EQ(selected, std::vector<std::wstring>{L"new.TXT"});
    EXPECT_FALSE(ChangeCallbackSet()) << "one shot";

    SelectAfterChange(CHANGE_ADDED, L"C:\\Work\\", L"Made");
    WithdrawSelectAfterChange();
    EXPECT_FALSE(ChangeCallbackSet());
}

} // namespace
} // namespace zrx
