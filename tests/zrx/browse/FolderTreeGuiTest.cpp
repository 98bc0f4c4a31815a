/*
 * Drives the folder tree through real windows: a main window, the folder pane and its tree view,
 * over a small set of folders on disk. SetupFolderTree fills the control from the root's nodes;
 * expanding, selecting, sorting and filtering are then checked in three places, the items of the
 * control, the nodes behind them and the list requests sent to the main window. Those requests
 * come as messages, so they can be read only after the queue has been pumped. The fixture changes
 * program-wide state, such as the settings, the main window and the current root, and TearDown
 * puts it back or clears it.
 */
#include "zrx/browse/FolderTree.h"

#include "common/LongPath.h"
#include "support/TestRoot.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/WaitCursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zrx {
namespace {

void MakeFolder(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(LongPath(path).c_str(), nullptr)) << ::GetLastError(); }

// The buffer starts zeroed, so an item that cannot be read gives an empty string. Up to 259
// characters fit.
std::wstring ItemText(HWND tree, HTREEITEM item)
{
    wchar_t text[260] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 260;
    TreeView_GetItem(tree, &tv);
    return text;
}

// Goes through the direct children in display order. A collapsed parent gives its children as
// well, since the walk does not ask whether they are on screen.
std::vector<std::wstring> ChildTexts(HWND tree, HTREEITEM parent)
{
    std::vector<std::wstring> texts;
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item))
        texts.push_back(ItemText(tree, item));
    return texts;
}

// Whether the item shows an expand button: child items, or the number the tree is told.
bool HasButton(HWND tree, HTREEITEM item)
{
    if (TreeView_GetChild(tree, item))
        return true;
    TVITEMW tv{};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = item;
    TreeView_GetItem(tree, &tv);
    return tv.cChildren > 0;
}

// Compares with case and looks one level down. The null result is also used to prove that a folder
// is not shown.
HTREEITEM ChildItem(HWND tree, HTREEITEM parent, const std::wstring& text)
{
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item))
        if (ItemText(tree, item) == text)
            return item;
    return nullptr;
}

// The main window of the test: it keeps the list requests it receives, and runs g_posted on
// kRunPosted (what a click that arrives while the tree is busy does).
std::vector<std::wstring> g_requests;
constexpr UINT kRunPosted = WM_APP + 1;
std::function<void()> g_posted;

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ZRX_LIST_FOLDER) {
        // A message that yields no path is dropped without an entry, but still counts as handled.
        if (auto path = TakeListRequestPath(wParam))
            g_requests.push_back(*path);
        return 0;
    }
    if (message == kRunPosted) {
        if (g_posted)
            g_posted();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The list requests posted so far, oldest first.
std::vector<std::wstring> TakeListRequests(HWND)
{
    // The requests wait in the message queue until they are pumped; without this the result would
    // lack the latest ones.
    PumpMessages();
    std::vector<std::wstring> paths;
    // The swap empties the global list, so each call returns what came since the last one. Calling
    // it and ignoring the result throws away earlier requests.
    paths.swap(g_requests);
    return paths;
}

// Each test starts with names ascending and with hidden and locked folders shown. The control is
// still empty at that point: the test itself calls SetupFolderTree, after any change to the lister
// or the disk.
class FolderTreeGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole structure is copied because the tests overwrite its fields freely; TearDown
        // writes the copy back.
        m_saved = Settings();
        Settings().sortmode = 0x11;
        Settings().foldernosort = 0;
        Settings().viewtype = 0x20000006;
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // The class stays registered as long as the process runs. From the second test on,
        // registering it fails because it exists, and the first registration serves.
        wc.lpszClassName = L"FolderTreeTestMain";
        ::RegisterClassW(&wc);
        g_requests.clear();
        g_posted = nullptr;
        m_main = ::CreateWindowExW(0, wc.lpszClassName, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 600,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        App().mainWindow = m_main;
        m_pane = CreateFolderPane(m_main);
        ASSERT_TRUE(m_pane);
        ::MoveWindow(m_pane, 0, 0, 400, 500, TRUE);
        m_tree = FolderTreeWindow(kMainTreeView);
        ASSERT_TRUE(m_tree);

        // Parents stand before their children, since each call makes one level. The pair gamma10
        // and gamma9 tells natural order from plain character order.
        for (const wchar_t* name : {L"beta", L"alpha", L"alpha\\a1", L"alpha\\a2", L"alpha\\a2\\deep", L"gamma10",
                                    L"gamma9", L"empty"})
            MakeFolder(m_dir / name);
        m_root = &test::MakeFolderTheCurrentRoot(m_dir.path());
    }

    void TearDown() override
    {
        // The function captures this fixture, so it is cleared before anything else can bring in
        // messages.
        g_posted = nullptr;
        // TearDown also runs when SetUp stopped at an assertion, so the window may be missing. It
        // is destroyed before the nodes are freed because the tree's items carry node pointers.
        if (m_main)
            ::DestroyWindow(m_main);
        SetCurrentRootIndex(-1);
        for (RootRecord* root : {m_root, m_other}) {
            if (!root)
                continue;
            // The records are not owned by the fixture and stay after the test, so the tree and
            // the pointers into it are taken out of them.
            root->rootNode.reset();
            root->caretNode = nullptr;
            root->idle[0] = {};
        }
        if (m_other)
            m_other->path.clear();
        App().mainWindow = nullptr;
        Settings() = m_saved;
        SetLister(nullptr);
    }

    HTREEITEM RootItem() const { return TreeView_GetRoot(m_tree); }

    test::TempDir m_dir{L"tree"};
    AppSettings m_saved;
    HWND m_main = nullptr;
    HWND m_pane = nullptr;
    HWND m_tree = nullptr;
    RootRecord* m_root = nullptr;
    // Stays null except in the test with two roots.
    RootRecord* m_other = nullptr;
};

TEST_F(FolderTreeGuiTest, SetupShowsTheRootAndItsFoldersInOrder)
{
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    HTREEITEM root = RootItem();
    ASSERT_TRUE(root);
    EXPECT_EQ(ItemText(m_tree, root), L"Test (root)");
    EXPECT_TRUE(TreeView_GetItemState(m_tree, root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(ChildTexts(m_tree, root),
              (std::vector<std::wstring>{L"alpha", L"beta", L"empty", L"gamma9", L"gamma10"}));
    // Probed folders show their expand button through one child item; empty ones none.
    EXPECT_NE(TreeView_GetChild(m_tree, ChildItem(m_tree, root, L"alpha")), nullptr);
    EXPECT_EQ(TreeView_GetChild(m_tree, ChildItem(m_tree, root, L"empty")), nullptr);
    // Every hold on redrawing taken during setup has to be matched by a release.
    EXPECT_EQ(FolderRedrawDepth(kMainTreeView), 0);
    EXPECT_TRUE(m_root->rootNode->attributes & ATTR_ROOT);

    // The root cannot be collapsed, neither by the user nor by a command.
    NMTREEVIEWW info{};
    info.hdr.hwndFrom = m_tree;
    info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_tree));
    info.hdr.code = TVN_ITEMEXPANDINGW;
    info.action = TVE_COLLAPSE;
    info.itemNew.hItem = root;
    info.itemNew.lParam = reinterpret_cast<LPARAM>(m_root->rootNode.get());
    // TRUE is the answer that forbids the change, so the control leaves the item expanded.
    EXPECT_EQ(::SendMessageW(m_pane, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)), TRUE);
    // The root is expanded at this point, so a toggle would collapse it if it were let through.
    ExpandFolderNode(kMainTreeView, *m_root->rootNode, TVE_TOGGLE);
    EXPECT_TRUE(TreeView_GetItemState(m_tree, root, TVIS_EXPANDED) & TVIS_EXPANDED);

    // Re-sorting follows a new sort mode; foldernosort keeps the name order.
    ResortFolderTree(0x12);
    EXPECT_EQ(ChildTexts(m_tree, root),
              (std::vector<std::wstring>{L"gamma10", L"gamma9", L"empty", L"beta", L"alpha"}));
    ResortFolderTree(0x11);
    Settings().foldernosort = 1;
    ResortFolderTree(0x12);
    EXPECT_EQ(ChildTexts(m_tree, root),
              (std::vector<std::wstring>{L"alpha", L"beta", L"empty", L"gamma9", L"gamma10"}));
}

TEST_F(FolderTreeGuiTest, ExpandingListsTheFolderAndReleasesItsLocks)
{
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    HTREEITEM alpha = ChildItem(m_tree, RootItem(), L"alpha");
    FolderNode* node = FindChildExact(*m_root->rootNode, L"alpha");
    ASSERT_TRUE(alpha && node);
    ExpandFolderNode(kMainTreeView, *node, TVE_TOGGLE);  // as Enter on the caret does
    EXPECT_TRUE(TreeView_GetItemState(m_tree, alpha, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(ChildTexts(m_tree, alpha), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_TRUE(HasButton(m_tree, ChildItem(m_tree, alpha, L"a2")));  // a2 has "deep"
    EXPECT_FALSE(HasButton(m_tree, ChildItem(m_tree, alpha, L"a1")));
    EXPECT_TRUE(node->expanded[kMainTreeView]);
    EXPECT_TRUE(node->listFlags & FOLDER_LISTED);
    // While an expansion runs it holds redrawing, shows the wait cursor and counts as pending. All
    // three must be back at rest once ExpandFolderNode has returned.
    EXPECT_EQ(FolderRedrawDepth(kMainTreeView), 0);
    EXPECT_EQ(ProgramWaitCursor().Depth(), 0);
    EXPECT_FALSE(FolderExpansionPending());
    // The background walk now covers the opened folder.
    EXPECT_EQ(m_root->idle[kMainTreeView].start, node);
    ASSERT_FALSE(node->children.empty());
    // The walk begins with the first child as the model holds it, which need not be the first on
    // screen, so the expected path uses that node's name.
    EXPECT_EQ(m_root->idle[kMainTreeView].current, node->children.front().node.get());
    EXPECT_EQ(m_root->idle[kMainTreeView].path, m_dir / (L"alpha\\" + node->children.front().node->name + L"\\"));

    // Collapsing clears the flag; coming back restores the branch after a new setup.
    ExpandFolderNode(kMainTreeView, *node, TVE_TOGGLE);
    EXPECT_FALSE(node->expanded[kMainTreeView]);
    EXPECT_FALSE(TreeView_GetItemState(m_tree, alpha, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Opened again so that the flag on the node is set when the next setup builds the control
    // anew; the flag is what carries the open branch over.
    ExpandFolderNode(kMainTreeView, *node, TVE_EXPAND);
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    // Setup makes new items, so the old handle must not be used any more and is looked up afresh.
    alpha = ChildItem(m_tree, RootItem(), L"alpha");
    EXPECT_TRUE(TreeView_GetItemState(m_tree, alpha, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(ChildTexts(m_tree, alpha), (std::vector<std::wstring>{L"a1", L"a2"}));
}

TEST_F(FolderTreeGuiTest, AnExpansionWithoutItsExpandedNotificationStillReleasesItsLocks)
{
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    HTREEITEM empty = ChildItem(m_tree, RootItem(), L"empty");
    FolderNode* node = FindChildExact(*m_root->rootNode, L"empty");
    ASSERT_TRUE(empty && node);
    // What the tree sends when an item without child items is asked to expand: "expanding",
    // and no "expanded" after it.
    NMTREEVIEWW info{};
    info.hdr.hwndFrom = m_tree;
    info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_tree));
    info.hdr.code = TVN_ITEMEXPANDINGW;
    info.action = TVE_EXPAND;
    info.itemNew.hItem = empty;
    info.itemNew.lParam = reinterpret_cast<LPARAM>(node);
    ::SendMessageW(m_pane, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    // With no "expanded" notification to wait for, the release has to be reached by the end of
    // this pump at the latest.
    PumpMessages();
    EXPECT_FALSE(FolderExpansionPending());
    EXPECT_EQ(FolderRedrawDepth(kMainTreeView), 0);
    EXPECT_EQ(ProgramWaitCursor().Depth(), 0);
}

TEST_F(FolderTreeGuiTest, SelectingAFolderHandsItToTheFileList)
{
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    // Throws away what the setup may have requested, so the next comparison sees the selection
    // alone.
    TakeListRequests(m_main);
    HTREEITEM beta = ChildItem(m_tree, RootItem(), L"beta");
    ::SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(beta));
    EXPECT_EQ(TakeListRequests(m_main), (std::vector<std::wstring>{m_dir / L"beta\\"}));
    EXPECT_EQ(m_root->currentPath, m_dir / L"beta\\");
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"beta\\");

    // The path is found case-insensitively, listing on the way.
    FolderNode* deep = FindFolderNode(kMainTreeView, *m_root, m_dir / L"ALPHA\\a2\\DEEP", true, true);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->name, L"deep");
    // The request carries the spelling of the nodes, alpha and deep, not that of the path asked
    // for. There is just one, so the folders opened on the way were not requested.
    EXPECT_EQ(TakeListRequests(m_main), (std::vector<std::wstring>{m_dir / L"alpha\\a2\\deep\\"}));

    // The parent command goes one up.
    ASSERT_TRUE(GoToParentFolder());
    EXPECT_EQ(TakeListRequests(m_main), (std::vector<std::wstring>{m_dir / L"alpha\\a2\\"}));
}

TEST_F(FolderTreeGuiTest, ARootChosenWhileAnotherIsBeingSetUpStillHandsItsFolderOn)
{
    // The setup of one root lets the window breathe; a click on another root's button that comes
    // in then sets up that root and opens its folder, which must reach the file list and the
    // path box although the first setup was clearing the tree at that moment.
    m_other = &Root(kFirstLibraryRoot + 4);
    m_other->path = m_dir / L"alpha\\";
    m_other->displayText = L"Other (root)";
    m_other->rootNode = std::make_unique<FolderNode>();
    m_other->currentPath = m_dir / L"alpha\\a2\\";
    // Runs from within the setup of the first root, at the moment it handles messages. It switches
    // the root, completes a whole setup and opens a folder before the outer setup goes on.
    g_posted = [this] {
        SetCurrentRootIndex(m_other->index);
        SetupFolderTree(kMainTreeView, *m_other);
        OpenNearestFolder(m_other->currentPath);
    };
    std::vector<std::wstring> shown;
    // The links are shared by the whole program, and the replacement refers to a local vector, so
    // the old ones must be back before the test returns.
    BarLinks saved = BarsLinks();
    BarsLinks().setPathText = [&shown](const std::wstring& path, bool) {
        shown.push_back(path);
        return 0;
    };
    ::PostMessageW(m_main, kRunPosted, 0, 0);
    // The message was posted just before and waits in the queue until this call pumps it. False
    // means that the outer setup gave up and left the tree to the inner one.
    EXPECT_FALSE(SetupFolderTree(kMainTreeView, *m_root));  // overtaken by the other root
    BarsLinks() = saved;
    EXPECT_EQ(ItemText(m_tree, RootItem()), L"Other (root)");
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"alpha\\a2\\");
    // A single request: the overtaken setup adds none of its own, and the opened folder is not
    // asked for twice.
    EXPECT_EQ(TakeListRequests(m_main), (std::vector<std::wstring>{m_dir / L"alpha\\a2\\"}));
    EXPECT_EQ(shown, (std::vector<std::wstring>{m_dir / L"alpha\\a2\\"}));
}

TEST_F(FolderTreeGuiTest, AVanishedFolderGivesWayToItsNearestExistingAncestor)
{
    MakeFolder(m_dir / L"alpha\\a2\\deep\\deeper");
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    OpenNearestFolder(m_dir / L"alpha\\a2\\deep\\deeper\\");
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"alpha\\a2\\deep\\deeper\\");
    // Deepest first, as RemoveDirectoryW takes only empty folders.
    ASSERT_TRUE(::RemoveDirectoryW((m_dir / L"alpha\\a2\\deep\\deeper").c_str()));
    ASSERT_TRUE(::RemoveDirectoryW((m_dir / L"alpha\\a2\\deep").c_str()));
    // Coming back to the root: the model follows the disk and the caret the nearest folder.
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    // The remembered path still names deeper. Both deeper and deep are gone, so the caret climbs
    // to a2.
    OpenNearestFolder(m_root->currentPath);
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"alpha\\a2\\");
    // The caret alone would not prove that the model was brought up to date; the node of deep must
    // have gone as well.
    EXPECT_EQ(FindChildExact(*FindChildExact(*m_root->rootNode, L"alpha"), L"a2")->children.size(), 0u);
}

TEST_F(FolderTreeGuiTest, TheFilterRebuildKeepsTheCaretOnTheNearestShownFolder)
{
    // A leading dot makes it hidden under Wine; the attribute does it on Windows.
    MakeFolder(m_dir / L"beta\\.hidden");
    // This folder is not hidden itself and disappears only because its parent does, so the caret
    // has to climb two levels, to beta.
    MakeFolder(m_dir / L"beta\\.hidden\\inner");
    ::SetFileAttributesW((m_dir / L"beta\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    if (!(::GetFileAttributesW((m_dir / L"beta\\.hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "the file system keeps no hidden attribute here";
    Settings().viewtype = 0x20000006;  // hidden shown
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    OpenNearestFolder(m_dir / L"beta\\.hidden\\inner\\");
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"beta\\.hidden\\inner\\");
    TakeListRequests(m_main);

    // Differs from the value above in the 0x2 bit alone.
    Settings().viewtype = 0x20000004;  // hidden no longer shown
    RebuildFolderTree();
    HTREEITEM beta = ChildItem(m_tree, RootItem(), L"beta");
    EXPECT_TRUE(ChildTexts(m_tree, beta).empty());
    EXPECT_EQ(FolderCaretPath(kMainTreeView), m_dir / L"beta\\");
    // The caret was moved by the rebuild and not by the user, and the file list still has to
    // follow it.
    EXPECT_EQ(TakeListRequests(m_main), (std::vector<std::wstring>{m_dir / L"beta\\"}));

    Settings().viewtype = 0x20000006;
    RebuildFolderTree();
    EXPECT_EQ(ChildTexts(m_tree, ChildItem(m_tree, RootItem(), L"beta")), (std::vector<std::wstring>{L".hidden"}));
}

// The disk as it is, except one folder that cannot be listed.
class LockedFolderLister : public FileSystemLister {
public:
    // The folder must be given without a trailing backslash, because both overrides strip the path
    // asked for before they compare. The comparison heeds case.
    explicit LockedFolderLister(std::wstring folder) : m_folder(std::move(folder)) {}
    bool List(const std::wstring& f, bool o, const std::function<bool(const FindRecord&)>& e) override
    {
        return WithoutTrailingSlash(f) == m_folder ? false : FileSystemLister::List(f, o, e);
    }
    // Refuses the same folder as List, so it counts as locked whichever way it is asked about.
    bool CanList(const std::wstring& f) override
    {
        return WithoutTrailingSlash(f) != m_folder && FileSystemLister::CanList(f);
    }

private:
    std::wstring m_folder;
};

TEST_F(FolderTreeGuiTest, ALockedFolderShowsTheLockedPictureAndCannotBeOpened)
{
    // Installed before the setup, so that alpha is refused from its first listing on.
    SetLister(std::make_shared<LockedFolderLister>(m_dir / L"alpha"));
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    HTREEITEM alpha = ChildItem(m_tree, RootItem(), L"alpha");
    ASSERT_TRUE(alpha);
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE;
    tv.hItem = alpha;
    TreeView_GetItem(m_tree, &tv);
    EXPECT_EQ(tv.iImage, kImageLockedFolder);
    // Lacks the 0x20000000 bit, without which locked folders are left out of the tree.
    Settings().viewtype = 0x6;
    RebuildFolderTree();
    EXPECT_EQ(ChildItem(m_tree, RootItem(), L"alpha"), nullptr);
}

TEST_F(FolderTreeGuiTest, AFolderFoundLockedWhenItsItemIsFirstShownGetsTheLockedPicture)
{
    // Here the refused folder lies one level deeper. The root and alpha can be listed as usual,
    // and only a2 fails.
    SetLister(std::make_shared<LockedFolderLister>(m_dir / L"alpha\\a2"));
    ASSERT_TRUE(SetupFolderTree(kMainTreeView, *m_root));
    FolderNode* alpha = FindChildExact(*m_root->rootNode, L"alpha");
    ASSERT_TRUE(alpha);
    // Opening alpha brings a2 on screen, and by then its node and its item must both know of the
    // lock.
    ExpandFolderNode(kMainTreeView, *alpha, TVE_EXPAND);
    HTREEITEM a2 = ChildItem(m_tree, alpha->treeItem[kMainTreeView], L"a2");
    ASSERT_TRUE(a2);
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE;
    tv.hItem = a2;
    TreeView_GetItem(m_tree, &tv);
    EXPECT_EQ(tv.iImage, kImageLockedFolder);
    // The folder deep does lie in a2 on disk, but it cannot be listed, so there is nothing to
    // offer a button for.
    EXPECT_FALSE(HasButton(m_tree, a2));
    EXPECT_TRUE(FindChildExact(*alpha, L"a2")->attributes & ATTR_LOCKED);
}

} // namespace
} // namespace zrx
