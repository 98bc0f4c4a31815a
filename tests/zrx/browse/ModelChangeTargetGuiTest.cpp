// Changes seen on disk applied to the real folder tree and file list of a main window: each change
// is made on disk, passed through the queueing filter and applied as the program applies it.
#include "zrx/browse/ModelChangeTarget.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>

#include "common/LongPath.h"
#include "support/ListWindowHarness.h"
#include "support/TestRoot.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/FileIdle.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderIdle.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/ModelOverlayTarget.h"
#include "zrx/browse/OverlayQueue.h"
#include "zrx/core/Settings.h"

namespace zrx {
namespace {

using Names = std::vector<std::wstring>;

// CreateDirectoryW makes one level at a time, so a parent must be made before its child. An ASSERT
// in a helper returns from the helper alone: the calling test goes on with the failure recorded.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << ::GetLastError(); }
void MakeFile(const std::wstring& path) { ASSERT_TRUE(test::WriteFileBytes(path, "x")); }

// The tree control copies the label into the caller's buffer. The buffer starts zeroed, so an item
// that can't be read gives an empty string instead of leftover characters.
std::wstring ItemText(HWND tree, HTREEITEM item)
{
    wchar_t text[MAX_PATH] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &tv);
    return text;
}

// Fixture with a real main window, a temporary folder as the current root and the target under
// test. Settings, monitoring links, overlay queues and the root record belong to the program, not
// to the fixture, so what SetUp and the tests change there is put back or cleared in TearDown.
class ModelChangeTargetGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the harness and the tests touch the settings, since TearDown restores this
        // copy.
        m_saved = Settings();
        m_harness = std::make_unique<test::ListWindowHarness>(m_settings.path(), true);
        ASSERT_TRUE(m_harness->Ok());
        // The sort settings are pinned because the tests compare whole name lists, order included.
        Settings().sortmode = 0x11;
        Settings().intelisort = 1;
        Settings().foldernosort = 0;
        Settings().viewtype = 0x20000006;
        // Connects the tree to the monitor, so that opening a folder updates
        // MonitoredCurrentFolder(). ApplyQueued passes that folder in the context of each change.
        MonitoringLinks().setCurrentFolder = SetMonitoredCurrentFolder;

        // Parents stand before their children in this list, as MakeFolder creates a single level.
        for (const wchar_t* name : {L"alpha", L"alpha\\a1", L"alpha\\a2", L"alpha\\a2\\deep", L"beta", L"empty"})
            MakeFolder(m_dir / name);
        for (const wchar_t* name : {L"b.txt", L"d.txt"})
            MakeFile(m_dir / name);
        m_root = &test::MakeFolderTheCurrentRoot(m_dir.path());
        // The tree is built from the root record before Open moves to a folder in it. The disk
        // content is complete by then, so the first listing already shows the three folders and
        // two files the tests count on.
        ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
        Open(m_dir.path());
        ASSERT_EQ(FileListFolder(), m_dir.path());
    }

    void TearDown() override
    {
        // The window goes first, while the nodes and settings it was showing still exist; the
        // root's nodes are dropped after it.
        m_harness.reset();
        SetCurrentRootIndex(-1);
        m_root->rootNode.reset();
        m_root->caretNode = nullptr;
        m_root->idle[0] = {};
        MonitoringLinks() = {};
        SetMonitoredCurrentFolder({});
        ProgramOverlayQueues().Clear();
        ResetIdleServices();
        ResetFileIconSources();
        Settings() = m_saved;
    }

    // Filling the list takes requests that finish later. Waiting for them here means that a test
    // reading Items() right after Open sees the new folder, not a half-filled list.
    void Open(const std::wstring& folder)
    {
        OpenNearestFolder(folder);
        ASSERT_TRUE(m_harness->WaitForRequests());
    }

    // One change as the watch reports it: through the filter, then applied; answers whether it
    // changed something shown.
    bool Apply(uint32_t kind, const std::wstring& folder, const std::wstring& name, const std::wstring& oldName = {})
    {
        // The filter decides what enters the queue. A change it drops leaves nothing for
        // ApplyQueued to take, and Apply then answers false.
        UPDATE_SetFileThreadBuffer(m_root, kind, folder, name, oldName);
        return ApplyQueued();
    }
    // Split from Apply for the rescans, which are queued by QueueRescan and not by the filter.
    bool ApplyQueued()
    {
        std::vector<ChangeEvent> events = PendingChanges().TakeAll();
        bool changed = false;
        // The context is built anew for each event, because an earlier one may have moved the
        // folder on view, as when that folder is renamed or removed. `|=` keeps a true answer from
        // an earlier event while later ones are still applied.
        for (const ChangeEvent& event : events)
            changed |= ApplyChange(event, m_target, {m_root, m_root->path, MonitoredCurrentFolder()}).changed;
        EXPECT_TRUE(m_harness->WaitForRequests());
        return changed;
    }

    Names Items() const { return m_harness->Items(); }
    FolderNode* Node(const std::wstring& path) const { return FindNodeInModel(*m_root->rootNode, m_root->path, path); }
    // Reads the labels from the tree control itself, in display order, so a model that is right
    // while the control is wrong still fails. A missing node or one without an item gives "<no
    // item>", which differs from the empty list of a folder with no child items.
    Names TreeChildren(const std::wstring& path) const
    {
        Names texts;
        HWND tree = FolderTreeWindow(kMainTreeView);
        FolderNode* node = Node(path);
        if (!node || !node->treeItem[0])
            return {L"<no item>"};
        for (HTREEITEM item = TreeView_GetChild(tree, node->treeItem[0]); item; item = TreeView_GetNextSibling(tree, item))
            texts.push_back(ItemText(tree, item));
        return texts;
    }
    std::wstring CursorText() const
    {
        int cursor = FileListCursor();
        Names items = Items();
        return cursor >= 0 && cursor < static_cast<int>(items.size()) ? items[cursor] : L"<none>";
    }

    // Kept apart from m_dir, so that files written here can't turn up in the folder being listed.
    test::TempDir m_settings{L"wiresettings"};
    test::TempDir m_dir{L"wire"};
    AppSettings m_saved;
    std::unique_ptr<test::ListWindowHarness> m_harness;
    // Not owned: it points to the program's own record. TearDown therefore resets the record's
    // fields and doesn't delete it.
    RootRecord* m_root = nullptr;
    ModelChangeTarget m_target;
};

// The second report's answer is left unchecked where an addition is repeated; what counts is that
// the list and the tree still hold one entry per name.
TEST_F(ModelChangeTargetGuiTest, RepeatedAndUnknownChangesLeaveOneEntryEach)
{
    // An editor's save reported twice; a file and a folder each added twice.
    MakeFile(m_dir / L"c.txt");
    EXPECT_TRUE(Apply(CHANGE_ADDED, m_dir.path(), L"c.txt"));
    Apply(CHANGE_ADDED, m_dir.path(), L"c.txt");
    MakeFolder(m_dir / L"gamma");
    EXPECT_TRUE(Apply(CHANGE_ADDED, m_dir.path(), L"gamma"));
    Apply(CHANGE_ADDED, m_dir.path(), L"gamma");
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"gamma", L"b.txt", L"c.txt", L"d.txt"}));
    EXPECT_EQ(TreeChildren(m_dir.path()), (Names{L"alpha", L"beta", L"empty", L"gamma"}));

    // A rename whose old name was never seen adds the new name; a removal of an unknown name
    // changes nothing.
    MakeFile(m_dir / L"e.txt");
    EXPECT_TRUE(Apply(CHANGE_RENAMED, m_dir.path(), L"e.txt", L"ghost.txt"));
    EXPECT_FALSE(Apply(CHANGE_REMOVED, m_dir.path(), L"nothing.txt"));
    EXPECT_FALSE(Apply(CHANGE_REMOVED, m_dir / L"alpha\\", L"nothing"));
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"gamma", L"b.txt", L"c.txt", L"d.txt", L"e.txt"}));

    // A removal that arrives twice removes once.
    ASSERT_TRUE(::DeleteFileW((m_dir / L"c.txt").c_str()));
    EXPECT_TRUE(Apply(CHANGE_REMOVED, m_dir.path(), L"c.txt"));
    EXPECT_FALSE(Apply(CHANGE_REMOVED, m_dir.path(), L"c.txt"));
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"gamma", L"b.txt", L"d.txt", L"e.txt"}));
}

TEST_F(ModelChangeTargetGuiTest, ARenamedEntryMovesToItsPlaceWithTheCursorOnIt)
{
    // Folders come first, so alpha, beta and empty take 0 to 2 and b.txt is at 3.
    SetFileListCursor(3);  // b.txt
    ASSERT_EQ(CursorText(), L"b.txt");
    ASSERT_TRUE(::MoveFileW((m_dir / L"b.txt").c_str(), (m_dir / L"z.txt").c_str()));
    EXPECT_TRUE(Apply(CHANGE_RENAMED, m_dir.path(), L"z.txt", L"b.txt"));
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"d.txt", L"z.txt"}));
    // z.txt sorts behind d.txt, so the entry went from index 3 to 4. A cursor kept by index would
    // now be on d.txt.
    EXPECT_EQ(CursorText(), L"z.txt");

    // A folder: the list entry, the node and its item, at their sorted places.
    ASSERT_TRUE(::MoveFileW((m_dir / L"alpha").c_str(), (m_dir / L"zeta").c_str()));
    EXPECT_TRUE(Apply(CHANGE_RENAMED, m_dir.path(), L"zeta", L"alpha"));
    EXPECT_EQ(Items(), (Names{L"beta", L"empty", L"zeta", L"d.txt", L"z.txt"}));
    EXPECT_EQ(CursorText(), L"z.txt");
    EXPECT_EQ(TreeChildren(m_dir.path()), (Names{L"beta", L"empty", L"zeta"}));
    EXPECT_TRUE(Node(m_dir / L"zeta\\"));

    // The new name already listed (the change came twice): one entry, the old name gone.
    EXPECT_TRUE(Apply(CHANGE_RENAMED, m_dir.path(), L"zeta", L"alpha"));
    EXPECT_EQ(TreeChildren(m_dir.path()), (Names{L"beta", L"empty", L"zeta"}));
    EXPECT_EQ(Items().size(), 5u);
}

TEST_F(ModelChangeTargetGuiTest, RenamingTheFolderOnViewHandsOnItsNewPath)
{
    Open(m_dir / L"alpha\\a2\\");
    ASSERT_TRUE(::MoveFileW((m_dir / L"alpha").c_str(), (m_dir / L"omega").c_str()));
    Apply(CHANGE_RENAMED, m_dir.path(), L"omega", L"alpha");
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"omega\\a2\\");
    EXPECT_EQ(FileListFolder(), m_dir / L"omega\\a2\\");
    EXPECT_EQ(MonitoredCurrentFolder(), m_dir / L"omega\\a2\\");
    EXPECT_EQ(Items(), (Names{L"deep"}));
}

TEST_F(ModelChangeTargetGuiTest, RemovingTheSelectedFolderOrItsAncestorSelectsTheParent)
{
    Open(m_dir / L"alpha\\a1\\");
    // The tree tells the monitor about the folder on view.
    EXPECT_EQ(MonitoredCurrentFolder(), m_dir / L"alpha\\a1\\");
    ASSERT_TRUE(::RemoveDirectoryW((m_dir / L"alpha\\a1").c_str()));
    EXPECT_TRUE(Apply(CHANGE_REMOVED, m_dir / L"alpha\\", L"a1"));
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"alpha\\");
    EXPECT_EQ(FileListFolder(), m_dir / L"alpha\\");
    EXPECT_EQ(MonitoredCurrentFolder(), m_dir / L"alpha\\");
    EXPECT_EQ(Items(), (Names{L"a2"}));
    EXPECT_FALSE(Node(m_dir / L"alpha\\a1\\"));
    EXPECT_EQ(TreeChildren(m_dir / L"alpha\\"), (Names{L"a2"}));

    Open(m_dir / L"alpha\\a2\\deep\\");
    test::RemoveTree(m_dir / L"alpha");
    // One removal is reported, for alpha, while the folder on view is alpha\a2\deep\. The
    // selection must climb past the vanished a2 to the parent of the removed folder, here the
    // root.
    EXPECT_TRUE(Apply(CHANGE_REMOVED, m_dir.path(), L"alpha"));
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir.path());
    EXPECT_EQ(FileListFolder(), m_dir.path());
    EXPECT_EQ(Items(), (Names{L"beta", L"empty", L"b.txt", L"d.txt"}));
    EXPECT_EQ(TreeChildren(m_dir.path()), (Names{L"beta", L"empty"}));
}

TEST_F(ModelChangeTargetGuiTest, AFirstSubfolderGivesItsFolderAnExpandButtonWithoutListingIt)
{
    // The pointer is used again after the additions, so the node has to stay in place while
    // children are added to it.
    FolderNode* empty = Node(m_dir / L"empty\\");
    ASSERT_TRUE(empty && empty->treeItem[0]);
    EXPECT_TRUE(empty->children.empty());
    MakeFolder(m_dir / L"empty\\first");
    EXPECT_TRUE(Apply(CHANGE_ADDED, m_dir / L"empty\\", L"first"));
    // An exact comparison: the folder counts as probed, and no other flag may claim that its
    // content has been listed.
    EXPECT_EQ(empty->listFlags, uint32_t{FOLDER_PROBED});
    EXPECT_EQ(TreeChildren(m_dir / L"empty\\"), (Names{L"first"}));

    // Below a folder known only by its probe, a second one waits for the listing.
    MakeFolder(m_dir / L"empty\\second");
    // The model holds one child as a sign that there are subfolders. Adding the second now isn't
    // needed, since expanding reads the folder and brings in both.
    EXPECT_FALSE(Apply(CHANGE_ADDED, m_dir / L"empty\\", L"second"));
    EXPECT_EQ(empty->children.size(), 1u);
    ExpandFolderNode(kMainTreeView, *empty, TVE_EXPAND);
    EXPECT_EQ(TreeChildren(m_dir / L"empty\\"), (Names{L"first", L"second"}));
}

TEST_F(ModelChangeTargetGuiTest, ARescanAfterLostChangesShowsTheDisk)
{
    Open(m_dir / L"beta\\");
    // Changes the watch lost: the folder on view goes too.
    MakeFile(m_dir / L"f.txt");
    ASSERT_TRUE(::DeleteFileW((m_dir / L"d.txt").c_str()));
    ASSERT_TRUE(::RemoveDirectoryW((m_dir / L"beta").c_str()));
    MakeFolder(m_dir / L"omega");
    // None of the changes above is reported singly; this one entry has to make up for them.
    ASSERT_TRUE(QueueRescan(m_root));
    EXPECT_TRUE(ApplyQueued());
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir.path());
    EXPECT_EQ(Items(), (Names{L"alpha", L"empty", L"omega", L"b.txt", L"f.txt"}));
    EXPECT_EQ(TreeChildren(m_dir.path()), (Names{L"alpha", L"empty", L"omega"}));

    // The folder on view stays, read again.
    MakeFile(m_dir / L"g.txt");
    ASSERT_TRUE(QueueRescan(m_root));
    ApplyQueued();
    EXPECT_EQ(Items(), (Names{L"alpha", L"empty", L"omega", L"b.txt", L"f.txt", L"g.txt"}));
}

TEST_F(ModelChangeTargetGuiTest, AModifiedFileThatBecomesHiddenLeavesTheListAndComesBack)
{
    ASSERT_TRUE(::SetFileAttributesW((m_dir / L"b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Clears bit 0x2 of the value set in SetUp. The view type stays like this to the end of the
    // test, so the file's later return comes from its attributes alone.
    Settings().viewtype = 0x20000004;
    EXPECT_TRUE(Apply(CHANGE_MODIFIED, m_dir.path(), L"b.txt"));
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"d.txt"}));
    ASSERT_TRUE(::SetFileAttributesW((m_dir / L"b.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    Apply(CHANGE_MODIFIED, m_dir.path(), L"b.txt");
    EXPECT_EQ(Items(), (Names{L"alpha", L"beta", L"empty", L"b.txt", L"d.txt"}));
}

TEST_F(ModelChangeTargetGuiTest, OverlayRefreshesReachTheListEntryTheSubtreeAndChangedAncestors)
{
    // alpha is left out and so answers 0, while the root has 9. If the walk upwards went on past
    // the unchanged alpha, the 9 would show up on the root node.
    std::map<std::wstring, int> overlays{{m_dir / L"alpha\\a2\\deep\\", 3}, {m_dir / L"alpha\\a2\\", 2},
                                         {m_dir / L"alpha\\a1\\", 4}, {m_dir.path(), 9}};
    IdleServices().overlaysEnabled = [] { return true; };
    IdleServices().overlayIndex = [&](const std::wstring& path) { return overlays.count(path) ? overlays[path] : 0; };
    IdleServices().cutMark = [](const std::wstring&) { return std::optional<bool>(); };
    // Brings the nodes down to `deep` into the model; the checks below dereference them.
    ASSERT_TRUE(FindFolderNode(kMainTreeView, *m_root, m_dir / L"alpha\\a2\\deep\\", false, true));
    ModelOverlayTarget target;

    // Up from the folder while each ancestor changed: alpha did not, so the root is left alone.
    target.RefreshFolder(m_dir / L"alpha\\a2\\deep\\", nullptr, OVERLAY_ANCESTORS);
    EXPECT_EQ(Node(m_dir / L"alpha\\a2\\deep\\")->overlay, 3);
    EXPECT_EQ(Node(m_dir / L"alpha\\a2\\")->overlay, 2);
    EXPECT_EQ(m_root->rootNode->overlay, 0);
    // The whole subtree.
    target.RefreshFolder(m_dir / L"alpha\\", Node(m_dir / L"alpha\\"), OVERLAY_SUBTREE);
    // a1 isn't an ancestor of deep, so its 4 can come only from the subtree refresh.
    EXPECT_EQ(Node(m_dir / L"alpha\\a1\\")->overlay, 4);

    Settings().use = 1;
    FileIconSources().overlayHandlers = [] { return true; };
    // List entries get their overlay from these sources, not from the idle services that serve the
    // tree nodes above. Only d.txt has one, so b.txt shows that its neighbour is left alone.
    FileIconSources().overlay = [&](const std::wstring& path, DWORD) { return path == m_dir / L"d.txt" ? 5 : 0; };
    target.RefreshListEntry(L"d.txt");
    const FileList& list = CurrentFileList();
    EXPECT_EQ(list.At(static_cast<size_t>(list.Find(L"d.txt")))->overlay, 5);
    EXPECT_EQ(list.At(static_cast<size_t>(list.Find(L"b.txt")))->overlay, 0);
}

} // namespace
} // namespace zrx
