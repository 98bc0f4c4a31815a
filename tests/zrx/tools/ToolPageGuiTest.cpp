// The Tool page in a bare host window (the options dialog around it is not needed): its lists,
// the Use Tools edits and their apply, Delete, New and Edit, with the registry faked.
#include "zrx/tools/ToolPage.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/DialogDriver.h"
#include "zrx/browse/ImageSet.h"

namespace zrx {
namespace {

using namespace test;
using Texts = std::vector<std::wstring>;

// Control ids of the page. The tests reach the controls by these numbers, so they have to change
// together with the page's own ids. kUseList and kAllList are list views, which Rows, Selected and
// Select rely on.
constexpr int kAdd = 18501, kRemove = 18502, kUp = 18503, kDown = 18504, kUseList = 18512, kAllList = 18522,
              kGroup = 18530, kDescription = 18531, kVersion = 18532, kCopyright = 18533, kNew = 18541,
              kDelete = 18542, kEdit = 18543;

struct FakeTool {
    const wchar_t* folder;
    const wchar_t* title;
    int icon;
    UINT command;
    const wchar_t* description;
};
// A command id other than 0 places a tool on the bar, and the ids give the order there: Pictra
// (9000) comes before Lirra (9001), although Lirra stands first in the table. Hexwell and Sonora
// have 0 and start out unplaced. The tests address tools by their row in this array, so inserting
// or moving a row shifts the numbers they use.
const FakeTool kTools[] = {
    {L"Lirra", L"Text Viewer", 1, 9001, L"Lirra text viewer"},
    {L"Hexwell", L"Binary Viewer", 2, 0, L"Hexwell binary viewer"},
    {L"Pictra", L"Picture Viewer", 3, 9000, L"Pictra picture viewer"},
    {L"Sonora", L"Sound Player", 4, 0, L"Sonora sound player"},
};

ToolRecord MakeRecord(const std::wstring& toolFolder, const FakeTool& tool)
{
    ToolRecord record;
    record.folderName = tool.folder;
    record.name = tool.folder;
    record.tips = record.localTips = tool.title;
    record.iconIndex = tool.icon;
    record.commandId = tool.command;
    // This is plain concatenation and not a format string, so both percent signs on either side
    // stay in the path.
    record.path = std::wstring(L"%%THIS%%") + tool.folder + L".dll";
    record.settingsFile = toolFolder + tool.folder + L"\\tool.ini";
    record.version.values[1] = tool.description;
    record.version.values[2] = L"1.2.0.0";
    record.version.values[4] = std::wstring(L"(C) ") + tool.folder;
    return record;
}

// Replaces the whole global table, so nothing of an earlier one remains. The caller must not pass
// more records than the table has room for.
void SetTable(const std::vector<ToolRecord>& records)
{
    Tools() = ToolTable{};
    for (const ToolRecord& record : records)
        Tools().records[size_t(Tools().count++)] = record;
}

// Reads the first column from top to bottom. The buffer holds 63 characters and the terminator, so
// a longer title would come back cut.
Texts Rows(HWND page, int id)
{
    HWND list = ::GetDlgItem(page, id);
    Texts rows;
    for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) {
        wchar_t text[64] = {};
        ListView_GetItemText(list, i, 0, text, 64);
        rows.push_back(text);
    }
    return rows;
}

// Gives -1 when no row is selected.
int Selected(HWND page, int id) { return ListView_GetNextItem(::GetDlgItem(page, id), -1, LVNI_SELECTED); }

void Select(HWND page, int id, int row)
{
    // The list view reports this change to its parent just as it does for a click, which is how
    // the page learns of the selection and refreshes its details and buttons. Focus moves with the
    // selection.
    ListView_SetItemState(::GetDlgItem(page, id), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

class ToolPageGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&icc);
        SelectImageSet(DistDir(), L"Default");
        // The fonts, the application name and the main window go into the global Ui() before a
        // page is created. Ui() and the host merely borrow these handles; the fixture's members
        // own them.
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        m_bold.reset(::CreateFontW(-13, 0, 0, 0, 600, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        Ui().dialogFont = m_font.get();
        Ui().normalFont = m_font.get();
        Ui().appName = L"Zorix";
        // The title "Option" is also the caption that the delete test expects on the message
        // boxes.
        m_options.reset(::CreateWindowExW(0, L"STATIC", L"Option", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720,
                                          460, nullptr, nullptr, nullptr, nullptr));
        Ui().mainWindow = m_options.get();

        // Five images give the indexes 0 to 4, which covers the icon numbers 1 to 4 of kTools.
        m_images.reset(::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 5, 4));
        for (ImageId icon : {kIconDot, kIconFind, kIconSizeView, kIconAttribute, kIconNew})
            ::ImageList_AddIcon(m_images.get(), AppImageSet().Icon(icon, 16, 16));

        std::vector<ToolRecord> records;
        for (const FakeTool& tool : kTools) {
            // Real folders are needed because Delete renames them on disk and FakeReload keeps a
            // record only while its folder exists.
            ASSERT_TRUE(::CreateDirectoryW((tools / tool.folder).c_str(), nullptr));
            records.push_back(MakeRecord(tools.path(), tool));
        }
        SetTable(records);

        host.toolFolder = tools.path();
        host.codePage = 932;
        host.groupFont = m_bold.get();
        // The callbacks write down what the page asks for, in order. The tests compare whole logs,
        // so an extra, missing or reordered call fails them too.
        host.markChanged = [this](bool changed) { changes.push_back(changed); };
        host.actions.toolImages = [this] { return m_images.get(); };
        host.actions.reloadTools = [this] { FakeReload(); };
        host.actions.writeToolSettings = [this](const ToolEditBuffer& buffer) {
            written.push_back(buffer);
            log.push_back(L"write " + buffer.name);
            return true;
        };
        host.actions.writeToolList = [this](const std::wstring& file, const std::vector<std::wstring>& folders) {
            std::wstring line = L"list " + file + L":";
            for (const std::wstring& folder : folders)
                line += L" " + folder;
            log.push_back(line);
            return true;
        };
        host.actions.unloadTools = [this](bool remove) { log.push_back(remove ? L"unload remove" : L"unload"); };
        host.actions.applyToolList = [this](const std::wstring& file) { log.push_back(L"apply " + file); };
    }
    void TearDown() override
    {
        // The window goes first, while Tools() and Ui() still hold what its closing messages may
        // read. Both globals are then emptied so that the next test starts clean.
        m_options.reset();
        Tools() = ToolTable{};
        Ui() = UiContext{};
    }

    // As the registry does: the table again from the folders, the written values in it.
    void FakeReload()
    {
        log.push_back(L"reload");
        // The new rows are collected apart because SetTable clears the very table this loop reads.
        std::vector<ToolRecord> records;
        for (int i = 0; i < Tools().count; ++i)
            if (FileExists(tools / Tools().records[size_t(i)].folderName))
                records.push_back(Tools().records[size_t(i)]);
        // Every buffer written so far is applied again, so an edit from an earlier step survives
        // later reloads. A name that is not in the table yet is appended, which puts a new tool in
        // the last row.
        for (const ToolEditBuffer& buffer : written) {
            auto same = [&](const ToolRecord& r) { return r.name == buffer.name; };
            auto found = std::find_if(records.begin(), records.end(), same);
            if (found == records.end()) {
                records.push_back(ToolRecord{});
                // push_back may move the vector's storage, so the iterator is taken anew from the
                // end.
                found = records.end() - 1;
                found->folderName = found->name = buffer.name;
            }
            found->tips = buffer.tips;
            // An empty local title falls back to the general one.
            found->localTips = buffer.localTips.empty() ? buffer.tips : buffer.localTips;
        }
        SetTable(records);
    }

    HWND OpenPage()
    {
        HWND page = CreateToolPage(m_options.get(), host);
        EXPECT_TRUE(page);
        ::SetWindowPos(page, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        return page;
    }

    TempDir tools{L"tool-page"};
    ToolPageHost host;
    std::vector<bool> changes;
    Texts log;
    std::vector<ToolEditBuffer> written;

private:
    // Owners of the handles lent to Ui() and the host. TearDown destroys the window before these
    // members release the fonts and images.
    UniqueFont m_font, m_bold;
    UniqueImageList m_images;
    UniqueWindow m_options;
};

TEST_F(ToolPageGuiTest, UseToolsIsEditedOnThePageAndWrittenOnApply)
{
    HWND page = OpenPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Picture Viewer", L"Text Viewer"})) << "in bar order";
    EXPECT_EQ(Rows(page, kAllList), (Texts{L"Text Viewer", L"Binary Viewer", L"Picture Viewer", L"Sound Player"}));
    // No row is selected yet, so the buttons that act on a tool are off, while New needs no
    // selection.
    EXPECT_FALSE(Enabled(page, kAdd));
    EXPECT_FALSE(Enabled(page, kEdit));
    EXPECT_FALSE(Enabled(page, kDelete));
    EXPECT_TRUE(Enabled(page, kNew));
    EXPECT_EQ(ItemText(page, kGroup), L"");

    // Hexwell is not on the bar, so selecting it turns Add on.
    Select(page, kAllList, 1);
    EXPECT_EQ(ItemText(page, kGroup), L"Binary Viewer");
    EXPECT_EQ(ItemText(page, kDescription), L"Hexwell binary viewer");
    EXPECT_EQ(ItemText(page, kVersion), L"1.2.0.0");
    EXPECT_EQ(ItemText(page, kCopyright), L"(C) Hexwell");
    ASSERT_TRUE(Enabled(page, kAdd));
    Click(page, kAdd);
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Picture Viewer", L"Text Viewer", L"Binary Viewer"}));
    // An added tool goes to the end and is selected there. As the last row it cannot move down,
    // and Add is off because the tool is now placed.
    EXPECT_EQ(Selected(page, kUseList), 2);
    EXPECT_FALSE(Enabled(page, kAdd)) << "a tool is placed once";
    EXPECT_FALSE(Enabled(page, kDown));

    // Up acts on the selected row and the selection follows the tool: Hexwell goes from row 2 to
    // row 1, so a second click would move the same tool again.
    Click(page, kUp);
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Picture Viewer", L"Binary Viewer", L"Text Viewer"}));
    EXPECT_EQ(Selected(page, kUseList), 1);
    Select(page, kUseList, 0);
    EXPECT_FALSE(Enabled(page, kUp));
    // Removing row 0 leaves the selection at row 0, now Hexwell, which the following Down then
    // moves to row 1.
    Click(page, kRemove);
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Binary Viewer", L"Text Viewer"}));
    EXPECT_EQ(Selected(page, kUseList), 0);
    Click(page, kDown);
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Text Viewer", L"Binary Viewer"}));
    // Add, Up, Remove and Down report one change each. Selecting rows reports none.
    EXPECT_EQ(changes, (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(log.empty()) << "nothing is written before the page is applied";

    Select(page, kAllList, 3);
    PumpFor(300);
    EXPECT_TRUE(Shot(L"tool-page"));

    ::SendMessageW(page, WM_COMMAND, IDOK, 0);
    std::wstring listFile = tools / L"UseTool.list";
    // Apply writes the list before it unloads the tools, and the new list is applied last. The
    // file gets folder names and not titles: "Text Viewer, Binary Viewer" on the page becomes
    // "Lirra Hexwell".
    EXPECT_EQ(log, (Texts{L"list " + listFile + L": Lirra Hexwell", L"unload remove", L"apply " + listFile}));
    ::DestroyWindow(page);
}

TEST_F(ToolPageGuiTest, DeleteRefusesAToolInUseAndKeepsTheOthersUnderAFreeName)
{
    // Occupies the first name a deleted Sonora could take, so the folder has to become "__Sonora".
    ASSERT_TRUE(::CreateDirectoryW((tools / L"_Sonora").c_str(), nullptr));
    HWND page = OpenPage();
    ASSERT_TRUE(page);
    // The click does not return while the message box is open, so the answer has to be given from
    // the other function passed to WhileDriving. The row is selected first because Delete works on
    // the selected tool.
    auto deleteAnswering = [&](int row, WPARAM key) {
        Select(page, kAllList, row);
        BoxAnswer answer;
        bool shown = WhileDriving([&] { return (answer = AnswerMessageBox(key)).shown; },
                                  [&] { Click(page, kDelete); });
        EXPECT_TRUE(shown);
        return answer;
    };

    BoxAnswer inUse = deleteAnswering(2, VK_RETURN);  // Pictra is on the bar
    // A single button means a plain refusal with no choice offered.
    EXPECT_EQ(inUse.buttons, 1);
    EXPECT_EQ(inUse.caption, L"Option");
    EXPECT_TRUE(FileExists(tools / L"Pictra"));

    BoxAnswer no = deleteAnswering(1, 'N');
    EXPECT_EQ(no.buttons, 2) << "Yes and No";
    EXPECT_TRUE(FileExists(tools / L"Hexwell"));
    EXPECT_TRUE(log.empty());

    // Enter takes the default button, and the folder is gone afterwards, so Yes is the default
    // here.
    BoxAnswer yes = deleteAnswering(3, VK_RETURN);
    EXPECT_EQ(yes.buttons, 2);
    EXPECT_FALSE(FileExists(tools / L"Sonora"));
    EXPECT_TRUE(FileExists(tools / L"_Sonora"));
    EXPECT_TRUE(FileExists(tools / L"__Sonora"));
    // The tools are unloaded without the remove flag, then the table is reloaded. The reload drops
    // Sonora because no folder of that name exists any more; neither the list file nor the
    // settings are written.
    EXPECT_EQ(log, (Texts{L"unload", L"reload"}));
    EXPECT_EQ(Rows(page, kAllList), (Texts{L"Text Viewer", L"Binary Viewer", L"Picture Viewer"}));
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Picture Viewer", L"Text Viewer"}));
    EXPECT_TRUE(changes.empty()) << "a deleted tool is gone at once, nothing waits for Apply";
    ::DestroyWindow(page);
}

TEST_F(ToolPageGuiTest, NewAndEditGoThroughTheToolEditDialog)
{
    HWND page = OpenPage();
    ASSERT_TRUE(page);
    Select(page, kAllList, 1);
    Click(page, kAdd);  // a pending change the reloads must not lose
    bool opened = WhileDriving(
        [&] {
            // "#32770" is the window class of Windows dialogs; the title tells this dialog from
            // others of that class.
            HWND dialog = WaitForWindow(L"#32770", L"New Tool");
            if (!dialog)
                return false;
            // 11012 takes the folder name, 11014 the title and 11032 the program path, as the
            // checks on the written buffer and the list below show.
            Type(dialog, 11012, L"Runner");
            Type(dialog, 11014, L"Run It");
            Type(dialog, 11032, L"C:\\Tools\\run.exe");
            Press(dialog, IDOK);
            WaitClosed(dialog);
            return true;
        },
        [&] { Click(page, kNew); });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(FileExists(tools / L"Runner"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, L"C:\\Tools\\run.exe");
    // The settings are written before the reload, so the reloaded table already contains the new
    // tool.
    EXPECT_EQ(log, (Texts{L"write Runner", L"reload"}));
    EXPECT_EQ(Rows(page, kAllList).back(), L"Run It");
    // The four tools hold rows 0 to 3, so the appended one is row 4.
    EXPECT_EQ(Selected(page, kAllList), 4) << "the new tool is selected";
    // Hexwell still has command id 0 in the reloaded table, so its place here comes from the
    // pending edit. Filling this list again from the table would lose it.
    EXPECT_EQ(Rows(page, kUseList), (Texts{L"Picture Viewer", L"Text Viewer", L"Binary Viewer"}));

    std::wstring shownName;
    Select(page, kAllList, 0);
    opened = WhileDriving(
        [&] {
            HWND dialog = WaitForWindow(L"#32770", L"Tool Edit");
            if (!dialog)
                return false;
            // The text has to be fetched while the dialog is open; it is compared once the dialog
            // has closed.
            shownName = ItemText(dialog, 11012);
            Type(dialog, 11014, L"Texts");
            Press(dialog, IDOK);
            WaitClosed(dialog);
            return true;
        },
        [&] { Click(page, kEdit); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(shownName, L"Lirra");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].tips, L"Texts");
    // Editing keeps the tool's own settings file, so the new title does not end up in another
    // folder.
    EXPECT_EQ(written[1].settingsFile, tools / L"Lirra\\tool.ini");
    EXPECT_EQ(Selected(page, kAllList), 0);

    // A double click on a tool edits it too; Cancel writes nothing.
    opened = WhileDriving(
        [&] {
            HWND dialog = WaitForWindow(L"#32770", L"Tool Edit");
            if (dialog)
                Press(dialog, IDCANCEL);
            return dialog != nullptr;
        },
        [&] {
            NMITEMACTIVATE click{};
            // The header names the sending list, its id and the notification code, as the list
            // view itself would send them. Row 2 is given in the message while row 0 is the
            // selected one.
            click.hdr = {::GetDlgItem(page, kAllList), UINT_PTR(kAllList), UINT(NM_DBLCLK)};
            click.iItem = 2;
            ::SendMessageW(page, WM_NOTIFY, kAllList, reinterpret_cast<LPARAM>(&click));
        });
    EXPECT_TRUE(opened);
    // The count stays at the two buffers from New and Edit, so the cancelled dialog added none.
    EXPECT_EQ(written.size(), 2u);
    ::DestroyWindow(page);

    // The table is full: no new tool.
    std::vector<ToolRecord> full(kToolCapacity, MakeRecord(tools.path(), kTools[1]));
    // The copies fill the table to its capacity. A new page is opened afterwards, so its New
    // button is judged against the full table.
    SetTable(full);
    HWND fullPage = OpenPage();
    EXPECT_FALSE(Enabled(fullPage, kNew));
    ::DestroyWindow(fullPage);
}

} // namespace
} // namespace zrx
