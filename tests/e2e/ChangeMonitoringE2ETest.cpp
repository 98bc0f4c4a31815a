// The real ZRX.exe follows what other programs do on disk: files and folders made, renamed and
// deleted show in its file list and tree without the user asking. Under Wine a recursive watch
// misses changes inside folders that existed before it started, so the root watched is the test's
// own folder (a library root) and deeper changes happen in folders made afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Names = std::vector<std::wstring>;
using zrx::e2e::RemoteTree;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;
using zrx::test::Narrow;

constexpr DWORD kSeenWithinMs = 3000;
constexpr int kFileListId = 10002;

bool Has(const Names& names, const std::wstring& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

class ChangeMonitoringE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = zrx::e2e::CopyProgramFolderInto(m_dir / L"program\\");
        ASSERT_FALSE(m_program.empty());
        for (const wchar_t* name : {L"data", L"data\\alpha", L"data\\gamma"})
            ASSERT_TRUE(::CreateDirectoryW((m_dir / name).c_str(), nullptr));
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_dir / L"data\\note.txt", "x"));
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_dir / L"program\\Library\\Root.ini",
                                              "[root01]\r\nname=Data\r\npath=" + Narrow(m_dir / L"data\\") +
                                                  "\r\nuse=1\r\n"));
        ASSERT_TRUE(m_zrx.Start(m_program, L"\"" + m_dir / L"data" + L"\"") && m_zrx.WaitUntilRunning());
        for (HWND list : zrx::e2e::FindDescendants(m_zrx.Window(), L"SysListView32"))
            if (::GetDlgCtrlID(list) == kFileListId)
                m_list = list;
        ASSERT_TRUE(m_list);
    }

    // The watch opens on the monitoring thread once the root is selected: a probe file shows when
    // it is open. The probes go again before the test goes on.
    bool WaitWatching()
    {
        bool seen = false;
        for (int i = 0; i < 20 && !seen; ++i) {
            zrx::test::WriteFileBytes(m_dir / (L"data\\probe" + std::to_wstring(i)), "p");
            seen = WaitFor([&] { return Has(List(), L"probe" + std::to_wstring(i)); }, 500);
        }
        if (!seen)
            ADD_FAILURE() << "no probe seen";
        for (int i = 0; i < 20; ++i)
            ::DeleteFileW((m_dir / (L"data\\probe" + std::to_wstring(i))).c_str());
        return seen && WaitFor([&] { return List() == Names{L"alpha", L"gamma", L"note.txt"}; }, kSeenWithinMs);
    }

    Names List() const { return zrx::e2e::RemoteListItems(m_zrx.Process(), m_list); }
    RemoteTree Tree() const
    {
        return RemoteTree(m_zrx.Process(), zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
    }
    Names TreeChildren(HTREEITEM item) const
    {
        Names names;
        for (const auto& child : Tree().Children(item))
            names.push_back(child.text);
        return names;
    }

    zrx::test::TempDir m_dir{L"watch"};
    std::wstring m_program;
    zrx::e2e::ZrxProcess m_zrx;
    HWND m_list = nullptr;
};

TEST_F(ChangeMonitoringE2E, ChangesOnDiskShowInTheListAndTreeAndDeletingTheFolderOnViewSelectsItsParent)
{
    RemoteTree tree = Tree();
    ASSERT_TRUE(tree.Window());
    ASSERT_TRUE(WaitFor(
        [&] { return tree.Root() && tree.Selection() == tree.Root() && List() == Names{L"alpha", L"gamma", L"note.txt"}; },
        20000))
        << ShowNames(List()) << "caret " << Narrow(tree.Get(tree.Selection()).text);
    const HTREEITEM root = tree.Root();
    ASSERT_TRUE(WaitWatching()) << ShowNames(List());

    // A file made, renamed and deleted by another program.
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_dir / L"data\\new.txt", "new"));
    EXPECT_TRUE(WaitFor([&] { return Has(List(), L"new.txt"); }, kSeenWithinMs)) << ShowNames(List());
    ASSERT_TRUE(::MoveFileW((m_dir / L"data\\new.txt").c_str(), (m_dir / L"data\\renamed.txt").c_str()));
    EXPECT_TRUE(WaitFor([&] { return Has(List(), L"renamed.txt") && !Has(List(), L"new.txt"); }, kSeenWithinMs))
        << ShowNames(List());
    ASSERT_TRUE(::DeleteFileW((m_dir / L"data\\renamed.txt").c_str()));
    EXPECT_TRUE(WaitFor([&] { return !Has(List(), L"renamed.txt"); }, kSeenWithinMs)) << ShowNames(List());

    // A folder: in the list and in the tree, at its sorted place.
    ASSERT_TRUE(::CreateDirectoryW((m_dir / L"data\\beta").c_str(), nullptr));
    EXPECT_TRUE(WaitFor([&] { return TreeChildren(root) == Names{L"alpha", L"beta", L"gamma"}; }, kSeenWithinMs))
        << ShowNames(TreeChildren(root));
    EXPECT_TRUE(WaitFor([&] { return List() == Names{L"alpha", L"beta", L"gamma", L"note.txt"}; }, kSeenWithinMs))
        << ShowNames(List());

    // The new folder on view: what happens inside it shows, and deleting it goes to its parent.
    HTREEITEM beta = tree.Find(root, L"beta");
    ASSERT_TRUE(beta && tree.Select(beta));
    ASSERT_TRUE(WaitFor([&] { return List().empty(); }, kSeenWithinMs)) << ShowNames(List());
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_dir / L"data\\beta\\inside.txt", "in"));
    EXPECT_TRUE(WaitFor([&] { return List() == Names{L"inside.txt"}; }, kSeenWithinMs)) << ShowNames(List());
    zrx::test::RemoveTree(m_dir / L"data\\beta");
    EXPECT_TRUE(WaitFor([&] { return tree.Selection() == root; }, kSeenWithinMs))
        << Narrow(tree.Get(tree.Selection()).text);
    EXPECT_TRUE(WaitFor([&] { return TreeChildren(root) == Names{L"alpha", L"gamma"}; }, kSeenWithinMs))
        << ShowNames(TreeChildren(root));
    EXPECT_TRUE(WaitFor([&] { return List() == Names{L"alpha", L"gamma", L"note.txt"}; }, kSeenWithinMs))
        << ShowNames(List());
    EXPECT_TRUE(m_zrx.Close());
}

} // namespace
