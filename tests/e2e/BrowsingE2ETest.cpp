/*
 * Drives the real program from outside, in its own process. Before each test the fixture copies
 * the program into a temporary folder, writes its settings and builds a small folder tree. The
 * tests start the program, operate it through commands and window messages, and poll with WaitFor,
 * because it reacts some time after a request was posted. What has to outlast a run is checked
 * after Close, in the settings files or in a second start.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using zrx::e2e::RemoteTree;
using zrx::e2e::WaitFor;
using zrx::e2e::ZrxProcess;
using zrx::test::TempDir;

// A failed assertion in here leaves only this helper; the calling loop goes on.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << ::GetLastError(); }

// Expects a path that begins with a drive root and returns the names after it: Z:\data\alpha gives
// data and alpha.
std::vector<std::wstring> Components(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    size_t start = 3;  // after "Z:\"
    while (start < path.size()) {
        size_t slash = path.find(L'\\', start);
        if (slash == std::wstring::npos)
            slash = path.size();
        // Skips the empty parts that doubled backslashes would produce.
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Puts folders on the clipboard as a cut, as Explorer and this program do.
bool PutCutOnClipboard(const std::vector<std::wstring>& paths)
{
    // Starts at 1 for the extra null that ends the list; each path adds its length and its own
    // null.
    size_t chars = 1;
    for (const std::wstring& p : paths)
        chars += p.size() + 1;
    // The copy loop writes characters only, so the zeroed memory supplies the null after each path
    // and the final one. The clipboard requires movable memory.
    HGLOBAL files = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    // The file list looks the same for copy and cut; this second block, holding the move effect,
    // makes it a cut.
    HGLOBAL effect = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (!files || !effect)
        return false;
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(files));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const std::wstring& p : paths) {
        std::copy(p.begin(), p.end(), out);
        out += p.size() + 1;
    }
    ::GlobalUnlock(files);
    *static_cast<DWORD*>(::GlobalLock(effect)) = DROPEFFECT_MOVE;
    ::GlobalUnlock(effect);
    // Blocks accepted by SetClipboardData belong to the system from then on, so they are not freed
    // here.
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    ::SetClipboardData(CF_HDROP, files);
    ::SetClipboardData(::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT), effect);
    ::CloseClipboard();
    return true;
}

// Reads what is really on the screen, so the program's window must not be covered at that point.
COLORREF ScreenPixel(int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

class BrowsingE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A separate copy for each test keeps the settings it writes away from other tests.
        m_program = zrx::e2e::CopyProgramFolderInto(m_dir / L"program\\");
        ASSERT_FALSE(m_program.empty());
        // A colour set of our own, so the picture shows the program's colours.
        zrx::test::WriteFileBytes(m_dir / L"program\\ZRX.ini",
                                  "[COLOR]\r\ncolor00=RGB(255,250,220)\r\ncolor01=RGB(40,80,160)\r\n"
                                  "color02=RGB(160,120,60)\r\ncolor05=RGB(200,0,0)\r\ncolor08=RGB(30,30,30)\r\n"
                                  "color13=RGB(0,120,215)\r\nclipboardmarkfolder=75\r\n");
        // Parents come before their children, since CreateDirectoryW creates one level only. The
        // tests count on this tree: data has 3 folders, alpha 1 folder and 1 file, beta 2 folders
        // and 3 files.
        for (const wchar_t* name : {L"data", L"data\\alpha", L"data\\alpha\\beta", L"data\\alpha\\beta\\one",
                                    L"data\\alpha\\beta\\two", L"data\\gamma", L"data\\delta"})
            MakeFolder(m_dir / name);
        for (const wchar_t* name : {L"data\\alpha\\beta\\a.txt", L"data\\alpha\\beta\\b.txt", L"data\\alpha\\beta\\c.txt",
                                    L"data\\alpha\\note.txt"})
            zrx::test::WriteFileBytes(m_dir / name, "x");
    }

    bool StartAt(const std::wstring& folder)
    {
        // The quotes keep a folder with spaces together as one argument.
        return m_zrx.Start(m_program, L"\"" + folder + L"\"") && m_zrx.WaitUntilRunning();
    }

    RemoteTree Tree() const
    {
        return RemoteTree(m_zrx.Process(), zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
    }

    // The second status field holds the number of folders, then of files, each followed by two
    // spaces.
    std::wstring Counts() { return m_zrx.QueryUiState().status[1]; }

    // Declared first and so destroyed last: m_zrx goes before the folder its program was started
    // from.
    TempDir m_dir{L"browse"};
    std::wstring m_program;
    ZrxProcess m_zrx;
};

TEST_F(BrowsingE2E, TheTreeOpensTheStartFolderAndSelectingAFolderListsIt)
{
    const std::wstring start = m_dir / L"data\\alpha\\beta";
    ASSERT_TRUE(StartAt(start));
    RemoteTree tree = Tree();
    ASSERT_TRUE(tree.Window());
    ASSERT_TRUE(WaitFor([&] { return tree.Get(tree.Selection()).text == L"beta"; }))
        << "caret: " << zrx::test::Narrow(tree.Get(tree.Selection()).text) << ", root: "
        << zrx::test::Narrow(tree.Get(tree.Root()).text);

    // The root item is the start folder's drive; every folder on the way is open.
    zrx::e2e::RemoteTreeItem root = tree.Get(tree.Root());
    // Searching backwards from position 0 tests for a prefix. It ties the test to a temporary
    // folder on drive Z:.
    EXPECT_EQ(root.text.rfind(L"Z: (", 0), 0u) << zrx::test::Narrow(root.text);
    EXPECT_TRUE(root.Expanded());
    HTREEITEM item = tree.Root();
    std::vector<std::wstring> parts = Components(start);
    // Walks down from the root one name at a time. All folders above the last must be expanded;
    // the last one only has to be the selected item.
    for (size_t i = 0; i < parts.size(); ++i) {
        HTREEITEM child = tree.Find(item, parts[i]);
        ASSERT_TRUE(child) << "no item " << zrx::test::Narrow(parts[i]);
        if (i + 1 < parts.size()) {
            EXPECT_TRUE(tree.Get(child).Expanded()) << zrx::test::Narrow(parts[i]);
        }
        item = child;
    }
    EXPECT_EQ(item, tree.Selection());
    EXPECT_GT(tree.Get(item).children, 0);  // "one" and "two" give it its button
    // The start folder is listed: 2 folders and 3 files.
    EXPECT_TRUE(WaitFor([&] { return Counts() == L"2  3  "; })) << zrx::test::Narrow(Counts());
    HWND pathBox = zrx::e2e::FindDescendant(m_zrx.Window(), L"ComboBox");
    ASSERT_TRUE(pathBox);
    EXPECT_EQ(zrx::e2e::WindowText(pathBox), start + L"\\");

    // Selecting another folder lists it.
    HTREEITEM alpha = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree.Window(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    ASSERT_EQ(tree.Get(alpha).text, L"alpha");
    ASSERT_TRUE(tree.Select(alpha));
    EXPECT_TRUE(WaitFor([&] { return Counts() == L"1  1  "; })) << zrx::test::Narrow(Counts());
    EXPECT_TRUE(WaitFor([&] { return zrx::e2e::WindowText(pathBox) == m_dir / L"data\\alpha\\"; }));

    // Parent Folder (1360) goes up to "data": 3 folders.
    m_zrx.PostCommand(1360);
    EXPECT_TRUE(WaitFor([&] { return tree.Get(tree.Selection()).text == L"data"; }));
    EXPECT_TRUE(WaitFor([&] { return Counts() == L"3  0  "; })) << zrx::test::Narrow(Counts());

    // A folder cut to the clipboard gets its cut mark: the row to the right of its name in the
    // cut colour (75 % of the background).
    ASSERT_TRUE(PutCutOnClipboard({m_dir / L"data\\gamma"}));
    HTREEITEM gamma = tree.Find(tree.Selection(), L"gamma");
    ASSERT_TRUE(gamma);
    RECT text = tree.ScreenRect(gamma, true);
    // Whole-number arithmetic gives RGB(191, 187, 165) from the background RGB(255, 250, 220) set
    // in the fixture.
    const COLORREF cut = RGB(255 * 75 / 100, 250 * 75 / 100, 220 * 75 / 100);
    // The point lies 12 pixels past the name at half its height, where only the background is
    // drawn.
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(text.right + 12, (text.top + text.bottom) / 2) == cut; }, 5000));
    RECT other = tree.ScreenRect(tree.Find(tree.Selection(), L"delta"), true);
    // The folder beside it was not cut and must keep the plain background, so the mark covers one
    // row only.
    EXPECT_EQ(ScreenPixel(other.right + 12, (other.top + other.bottom) / 2), RGB(255, 250, 220));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"folder-pane"));
    EXPECT_TRUE(m_zrx.Close());
}

TEST_F(BrowsingE2E, SortCommandsCheckTheirButtonsAndTheModeIsKept)
{
    ASSERT_TRUE(StartAt(m_dir / L"data\\alpha"));
    EXPECT_TRUE(m_zrx.QueryUiState().Checked(1432));  // the default mode: extension, ascending
    EXPECT_TRUE(m_zrx.QueryUiState().Checked(1441));
    RemoteTree tree = Tree();
    ASSERT_TRUE(WaitFor([&] { return tree.Get(tree.Selection()).text == L"alpha"; }));
    // The selected item is alpha, so its parent is data, whose children show the order.
    HTREEITEM data = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree.Window(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(tree.Selection())));
    auto names = [&] {
        std::vector<std::wstring> list;
        for (const auto& child : tree.Children(data))
            list.push_back(child.text);
        return list;
    };
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"alpha", L"delta", L"gamma"}));
    m_zrx.PostCommand(1442);
    m_zrx.PostCommand(1431);
    // Two commands were posted, and a look between them could see only one applied. All four
    // buttons must therefore be right in the same snapshot.
    EXPECT_TRUE(WaitFor([&] {
        zrx::test::UiState state = m_zrx.QueryUiState();
        return state.Checked(1431) && state.Checked(1442) && !state.Checked(1432) && !state.Checked(1441);
    }));
    // Name descending: the tree's folders follow.
    EXPECT_TRUE(WaitFor([&] { return names() == std::vector<std::wstring>{L"gamma", L"delta", L"alpha"}; }));
    EXPECT_TRUE(m_zrx.Close());
    wchar_t text[32] = {};
    ::GetPrivateProfileStringW(L"FILE", L"sortmode", L"", text, 32, (m_dir / L"program\\ZRX.ini").c_str());
    // Read after the program has closed, so this is the value the next start will find.
    EXPECT_STREQ(text, L"0x00000012");
}

TEST_F(BrowsingE2E, TheBandOrderSurvivesARestart)
{
    ASSERT_TRUE(StartAt(m_dir / L"data"));
    HWND rebar = zrx::e2e::FindDescendant(m_zrx.Window(), L"ReBarWindow32");
    ASSERT_TRUE(rebar);
    // Lists the band ids in their current order, from first to last.
    auto ids = [&](HWND bar) {
        std::vector<UINT> order;
        for (const auto& band : zrx::e2e::RemoteBands(m_zrx.Process(), bar))
            order.push_back(band.id);
        return order;
    };
    EXPECT_EQ(ids(rebar), (std::vector<UINT>{801, 802, 803, 804, 805, 806, 807}));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"bars"));
    // The user drags the library bar to the front and the mode bar behind the gauge.
    ::SendMessageW(rebar, RB_MOVEBAND, 6, 0);
    ::SendMessageW(rebar, RB_MOVEBAND, 2, 4);
    // The first move puts 807 in front, which shifts 802 to index 2; the second takes it from
    // there to index 4, behind 804.
    std::vector<UINT> moved = ids(rebar);
    ASSERT_EQ(moved, (std::vector<UINT>{807, 801, 803, 804, 802, 805, 806}));
    // The first run has to end before its settings are read and before the second run starts from
    // the same folder.
    EXPECT_TRUE(m_zrx.Close());
    wchar_t band[64] = {};
    ::GetPrivateProfileStringW(L"REBAR", L"band01", L"", band, 64, (m_dir / L"program\\App1.ini").c_str());
    // Only the beginning of the entry is compared: the library bar comes first and is shown.
    EXPECT_EQ(std::wstring(band).rfind(L"library,show,", 0), 0u) << zrx::test::Narrow(band);

    ZrxProcess again;
    // Started without a folder this time; the band order can only come from the saved settings.
    ASSERT_TRUE(again.Start(m_program) && again.WaitUntilRunning());
    HWND rebar2 = zrx::e2e::FindDescendant(again.Window(), L"ReBarWindow32");
    ASSERT_TRUE(rebar2);
    std::vector<UINT> order;
    for (const auto& b : zrx::e2e::RemoteBands(again.Process(), rebar2))
        order.push_back(b.id);
    EXPECT_EQ(order, moved);
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"bars-restarted"));
    EXPECT_TRUE(again.Close());
}

} // namespace
