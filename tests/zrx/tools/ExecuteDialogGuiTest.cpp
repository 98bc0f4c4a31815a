// The execute dialog (command 1520) and the Env Value dialog (command 1620) driven from a second
// thread, as a user would: lines typed into the combo box, rows selected, buttons pressed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/DialogDriver.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/PathBar.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Commands.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/tools/CommandVariables.h"
#include "zrx/tools/EnvValueDialog.h"
#include "zrx/tools/ExecuteDialog.h"
#include "zrx/tools/ExecuteHistory.h"

namespace zrx {
namespace {

using test::WaitForWindow;
using test::ItemText;
using test::Press;
using test::Click;
using test::Shot;

using Lines = std::vector<std::wstring>;

int NoopHelper(const std::vector<std::wstring>&) { return 0; }
// Registered during static initialization, so the name is known before main runs. A copy of this
// program started with --zrx-helper=noop can then end at once instead of running the tests.
const bool kNoopRegistered = test::RegisterHelper(L"noop", NoopHelper);

Lines ComboItems(HWND dialog, int id)
{
    Lines items;
    HWND combo = ::GetDlgItem(dialog, id);
    for (LRESULT i = 0, count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0); i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so this array has to be longer than the lines used in
        // the tests.
        wchar_t text[600] = {};
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::wstring ListText(HWND list, int row, int column)
{
    // The driving thread belongs to the same process as the dialog, so the list can write straight
    // into this local buffer.
    wchar_t text[600] = {};
    ListView_GetItemText(list, row, column, text, 600);
    return text;
}

void SelectRow(HWND list, int row)
{
    // Changing the state makes the list notify its parent, as a click on the row would, which
    // gives the dialog the chance to update its buttons.
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ShowTab(HWND dialog, int page)
{
    HWND tab = ::GetDlgItem(dialog, 11110);
    // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification is sent
    // by hand below; otherwise the dialog wouldn't learn that it has to switch pages.
    TabCtrl_SetCurSel(tab, page);
    NMHDR header{tab, 11110, static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageW(dialog, WM_NOTIFY, 11110, reinterpret_cast<LPARAM>(&header));
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }

// Gives the dialogs the surroundings they use: fonts and a main window in Ui(), the current folder
// and the entry under the cursor from ListLinks(), and a path box replaced by a vector. All three
// are shared by the process and are reset after each test.
class ExecuteDialogGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list view and tab classes must be registered before a dialog that contains them can
        // be created.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        // Ui() gets the plain handle, while the fixture keeps ownership of the font.
        Ui().dialogFont = m_font.get();
        Ui().normalFont = m_font.get();
        Ui().appName = L"Zorix";
        m_main.reset(::CreateWindowExW(0, L"STATIC", L"Zorix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 700, 500,
                                       nullptr, nullptr, nullptr, nullptr));
        Ui().mainWindow = m_main.get();
        // The functions stored here and below capture this fixture, so they must not outlive it.
        ListLinks().folder = [this] { return dir.path(); };
        BarsLinks().setPathText = [this](const std::wstring& path, bool) {
            recorded.push_back(path);
            return 0;
        };
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so no handle or captured pointer in the
        // shared objects is left pointing to something that is gone.
        Ui() = UiContext{};
        ListLinks() = FileListLinks{};
        BarsLinks() = BarLinks{};
    }

    // Runs `run` here while `drive` works the dialog of that caption from another thread.
    void Drive(const wchar_t* caption, const std::function<void(HWND)>& drive, const std::function<void()>& run)
    {
        // A fatal failure leaves only this function. The calling test goes on with whatever values
        // its variables then hold.
        ASSERT_TRUE(test::DriveDialog(caption, drive, run)) << test::Narrow(caption) << " did not open";
    }

    void Focus(const std::wstring& name)
    {
        // The name is captured by copy, because the parameter is only a reference and the function
        // is called later.
        ListLinks().cursorName = [name] { return name; };
    }

    test::TempDir dir{L"execute-gui"};
    Lines recorded;  // what went to the path box

private:
    UniqueFont m_font;
    UniqueWindow m_main;
};

TEST_F(ExecuteDialogGui, ShowsTheFileAndSavesTheTypedLineFirst)
{
    std::wstring file = dir / L"readme.txt";
    ASSERT_TRUE(test::WriteFileBytes(file, "r"));
    // The history of a file lies beside it, under the full file name with _fcl appended.
    ASSERT_TRUE(WriteCommandHistory(dir / L"readme.txt_fcl", {L"a", L"b"}));
    // The driving thread fills these variables, and they are compared after Drive has returned and
    // the dialog is closed.
    std::wstring folder, name, extension, typeLabel, typeName, appLabel;
    Lines items, saved;
    LONG nameWeight = 0;
    LRESULT limit = 0;
    bool shot = false;
    std::wstring commandLine;
    INT_PTR result = 0;
    Drive(L"ZRX - Execute", [&](HWND dialog) {
        folder = ItemText(dialog, 10112);
        name = ItemText(dialog, 10122);
        extension = ItemText(dialog, 10124);
        typeLabel = ItemText(dialog, 10141);
        typeName = ItemText(dialog, 10142);
        appLabel = ItemText(dialog, 10151);
        items = ComboItems(dialog, 10132);
        // Reads the description of the font that the name field really uses, to check below that
        // it is bold.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendDlgItemMessageW(dialog, 10122, WM_GETFONT, 0, 0)), sizeof font, &font);
        nameWeight = font.lfWeight;
        // The typing must reach the edit control inside the combo box. Its text limit applies to
        // typed characters but not to text set by the program, so 300 single characters are sent
        // and the length shows where they stop, at 259.
        HWND edit = ::FindWindowExW(::GetDlgItem(dialog, 10132), nullptr, L"Edit", nullptr);
        for (int i = 0; i < 300; ++i)
            ::SendMessageW(edit, WM_CHAR, L'x', 0);
        limit = ::GetWindowTextLengthW(edit);
        ::SetDlgItemTextW(dialog, 10132, L"b");
        Click(dialog, 10102);  // the dialog stays open
        // Read before OK is pressed, so the new order comes from this button alone.
        saved = ReadCommandHistory(dir / L"readme.txt_fcl");
        shot = Shot(L"execute-dialog");
        ::SetDlgItemTextW(dialog, 10132, L"   -z  1");
        Press(dialog, IDOK);
    }, [&] { result = RunExecuteDialog(Ui().mainWindow, file, commandLine); });
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(name, L"readme");
    EXPECT_EQ(extension, L"txt");
    EXPECT_EQ(typeLabel, L"File Type : ");
    EXPECT_EQ(appLabel, L"Application : ");
    EXPECT_FALSE(typeName.empty());
    EXPECT_EQ(nameWeight, FW_BOLD);
    EXPECT_EQ(items, (Lines{L"a", L"b"}));
    EXPECT_EQ(limit, 259);
    // The line b was already in the history as its second entry: it moves to the front and is not
    // listed twice.
    EXPECT_EQ(saved, (Lines{L"b", L"a"}));
    EXPECT_TRUE(::GetFileAttributesW((dir / L"readme.txt_fcl").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(commandLine, L"-z  1");  // only the leading spaces go
    EXPECT_TRUE(shot);
}

// The box keeps its record first in the state it hangs on the window.
std::wstring MessageBoxText(HWND box)
{
    // The window's user data points to the state, and the state's first member is itself a pointer
    // to the record, hence the two levels. If either is null, the text is empty.
    auto** record = reinterpret_cast<MsgBoxRecord**>(::GetWindowLongPtrW(box, GWLP_USERDATA));
    return record && *record ? (*record)->text : std::wstring();
}

TEST_F(ExecuteDialogGui, ACommandOnAFileWithoutAssociationReportsTheFailure)
{
    std::wstring file = dir / L"data.zzq";
    ASSERT_TRUE(test::WriteFileBytes(file, "d"));
    // Two lines for different files go into the history. The dialog must offer only the part after
    // data.zzq, without the blanks before it, so the list holds just -q.
    SetPathText(file + L"  -q", false);  // a line of the path history
    SetPathText(dir / L"other.zzq -o", false);
    // Must come before RouteCommand below, which finds the dialog through the command id.
    RegisterExecuteCommands();
    Focus(L"data.zzq");
    Lines items;
    std::wstring caption, text;
    RECT boxRect{}, mainRect{};
    ::GetWindowRect(Ui().mainWindow, &mainRect);
    bool routed = false;
    Drive(L"ZRX - Execute", [&](HWND dialog) {
        items = ComboItems(dialog, 10132);
        ::SetDlgItemTextW(dialog, 10132, L"-q");
        Press(dialog, IDOK);
        // Found by its class alone; the caption is read and compared later.
        HWND box = WaitForWindow(L"QXMSGBOX", nullptr);
        // Without a box the driver just returns, and the empty caption and text make the
        // expectations fail afterwards.
        if (!box)
            return;
        wchar_t title[64] = {};
        ::GetWindowTextW(box, title, 64);
        caption = title;
        text = MessageBoxText(box);
        ::GetWindowRect(box, &boxRect);
        ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    }, [&] { routed = RouteCommand(Ui().mainWindow, IDM_FILE_EXECUTE, 0, nullptr); });
    EXPECT_TRUE(routed);
    EXPECT_EQ(items, Lines{L"-q"});
    EXPECT_EQ(caption, L"ZRX - Execute");
    EXPECT_EQ(text, L"The file could not be executed.");
    // The box is placed 80 pixels to the right of the main window's corner and 80 below it.
    EXPECT_EQ(boxRect.left, mainRect.left + 80);
    EXPECT_EQ(boxRect.top, mainRect.top + 80);
    EXPECT_TRUE(recorded.empty()) << "a failed start is not recorded";
}

TEST_F(ExecuteDialogGui, AStartedProgramGoesToThePathBoxWithItsCommandLine)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    // 1 means that the program was started. The test program starts itself here, and the argument
    // leads it to NoopHelper.
    EXPECT_EQ(RunFileWithCommandLine(program, L"--zrx-helper=noop", folder), 1);
    // Without a command line this program would run its tests: a script that ends at once.
    std::wstring script = dir / L"quiet.cmd";
    ASSERT_TRUE(test::WriteFileBytes(script, "@exit 0\r\n"));
    EXPECT_EQ(RunFileWithCommandLine(script, std::nullopt, dir.path()), 1);
    // The command line is recorded after the path with one space between them; without one, the
    // path stands alone.
    EXPECT_EQ(recorded, (Lines{program + L" --zrx-helper=noop", script}));
}

TEST_F(ExecuteDialogGui, AFolderOrNoEntryOpensNothing)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    // Shared between this thread and the watcher, hence atomic.
    std::atomic<bool> stop{false}, opened{false};
    // The calls below should return without a dialog. If one opened, it would hold this thread in
    // its message loop, so the watcher notes it and cancels it; the test then fails instead of
    // hanging.
    std::thread watch([&] {
        while (!stop) {
            if (HWND dialog = ::FindWindowW(L"#32770", L"ZRX - Execute")) {
                opened = true;
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            ::Sleep(20);
        }
    });
    // A folder under the cursor is the first case, and an empty name, meaning no entry, is the
    // second.
    Focus(L"sub");
    EXPECT_EQ(ExecuteSelectedFile(), 0);
    Focus(L"");
    EXPECT_EQ(ExecuteSelectedFile(), 0);
    ::Sleep(200);
    // The wait just before this gives the watcher, which looks every 20 ms, several more chances
    // to see a dialog that appears late.
    stop = true;
    // The thread uses local variables of this test, so it must have ended before they go out of
    // scope.
    watch.join();
    EXPECT_FALSE(opened.load());
}

TEST_F(ExecuteDialogGui, EnvValueListsBothKindsAndCopiesTheSelectedRow)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZRX_ENV_GUI", L"hello value"));
    SetCommandVariable(kVarExeDir, L"C:\\Prog\\");
    // Set to something so that the check at the end can show that opening the dialog empties it.
    SetCommandVariable(kVarThis, L"C:\\Tool\\");
    Focus(L"sub");
    // Collects what the driving thread sees. The button flags start with the opposite of what is
    // expected, so a step that didn't run can't pass for a success.
    struct Seen {
        int programRows = 0, environmentRows = 0;
        std::wstring firstName, exeDirName, exeDirValue;
        bool enabledAtStart = true, enabledOnSelect = false, enabledOnOtherPage = true;
        std::wstring copiedName, copiedValue, copiedEnvironment;
        bool hiddenEntries = false, foundOwn = false;
        bool environmentShown = false, programHidden = false;
        SIZE initial{}, shrunk{}, grown{};
        int listWidthBefore = 0, listWidthAfter = 0;
        bool shot = false;
    } seen;
    Drive(L"Env Value", [&](HWND dialog) {
        // Both lists exist from the start, and switching the tab only shows one and hides the
        // other, so either can be read at any time.
        HWND program = ::GetDlgItem(dialog, 11112), environment = ::GetDlgItem(dialog, 11111);
        seen.programRows = ListView_GetItemCount(program);
        seen.firstName = ListText(program, 0, 0);
        seen.exeDirName = ListText(program, kVarExeDir, 0);
        seen.exeDirValue = ListText(program, kVarExeDir, 1);
        // Joined with or: a single enabled copy button is already wrong while no row is selected.
        seen.enabledAtStart = Enabled(dialog, 11121) || Enabled(dialog, 11122);
        SelectRow(program, kVarExeDir);
        seen.enabledOnSelect = Enabled(dialog, 11121) && Enabled(dialog, 11122);
        Click(dialog, 11121);
        // The dash marks a clipboard without text, so a copy that didn't happen can't be taken for
        // an empty value.
        seen.copiedName = ReadClipboardText(nullptr).value_or(L"-");
        Click(dialog, 11122);
        seen.copiedValue = ReadClipboardText(nullptr).value_or(L"-");
        seen.shot = Shot(L"env-value-dialog");

        ShowTab(dialog, 1);
        seen.environmentShown = ::IsWindowVisible(environment);
        seen.programHidden = !::IsWindowVisible(program);
        // The row selected on the program page stays selected in its own list, but the buttons
        // must follow the page now shown.
        seen.enabledOnOtherPage = Enabled(dialog, 11121);
        seen.environmentRows = ListView_GetItemCount(environment);
        for (int row = 0; row < seen.environmentRows; ++row) {
            std::wstring rowName = ListText(environment, row, 0);
            // Row names start with a percent sign, so an entry such as =C: would appear as %=C:%
            // and one starting with an underscore as %_.
            if (rowName.rfind(L"%=", 0) == 0 || rowName.rfind(L"%_", 0) == 0)
                seen.hiddenEntries = true;
            if (rowName == L"%ZRX_ENV_GUI%") {
                seen.foundOwn = true;
                // The row is looked up by name, because its position depends on the environment of
                // the machine.
                SelectRow(environment, row);
                Click(dialog, 11122);
                seen.copiedEnvironment = ReadClipboardText(nullptr).value_or(L"-");
            }
        }

        RECT rect{};
        ::GetWindowRect(dialog, &rect);
        seen.initial = {rect.right - rect.left, rect.bottom - rect.top};
        RECT list{};
        ::GetWindowRect(environment, &list);
        // Measured at the initial size, before the dialog is shrunk, so the later comparison also
        // shows that shrinking and growing again leaves no offset behind.
        seen.listWidthBefore = list.right - list.left;
        ::SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
        ::GetWindowRect(dialog, &rect);
        // 50 by 50 was asked for. The dialog may get smaller than it was, but not below three
        // quarters of its initial width and height.
        seen.shrunk = {rect.right - rect.left, rect.bottom - rect.top};
        ::SetWindowPos(dialog, nullptr, 0, 0, seen.initial.cx + 200, seen.initial.cy + 100, SWP_NOMOVE | SWP_NOZORDER);
        ::GetWindowRect(dialog, &rect);
        // This size was asked for relative to the initial one, so the width must come out exactly
        // 200 larger.
        seen.grown = {rect.right - rect.left, rect.bottom - rect.top};
        ::GetWindowRect(environment, &list);
        seen.listWidthAfter = list.right - list.left;
        Press(dialog, IDCANCEL);
    }, [&] { ShowEnvValueDialog(Ui().mainWindow); });
    ::SetEnvironmentVariableW(L"ZRX_ENV_GUI", nullptr);

    EXPECT_EQ(seen.programRows, kCommandVariableCount);
    EXPECT_EQ(seen.firstName, L"%%OS%%");
    EXPECT_EQ(seen.exeDirName, L"%%EXEDIR%%");
    EXPECT_EQ(seen.exeDirValue, L"C:\\Prog\\");
    EXPECT_FALSE(seen.enabledAtStart);
    EXPECT_TRUE(seen.enabledOnSelect);
    EXPECT_EQ(seen.copiedName, L"%%EXEDIR%%");
    EXPECT_EQ(seen.copiedValue, L"C:\\Prog\\");
    EXPECT_TRUE(seen.environmentShown);
    EXPECT_TRUE(seen.programHidden);
    EXPECT_FALSE(seen.enabledOnOtherPage) << "the environment page has no selected row yet";
    EXPECT_GT(seen.environmentRows, 0);
    EXPECT_FALSE(seen.hiddenEntries);
    EXPECT_TRUE(seen.foundOwn);
    EXPECT_EQ(seen.copiedEnvironment, L"hello value");
    EXPECT_GE(seen.shrunk.cx, seen.initial.cx * 3 / 4);
    EXPECT_GE(seen.shrunk.cy, seen.initial.cy * 3 / 4);
    EXPECT_LT(seen.shrunk.cx, seen.initial.cx);
    EXPECT_EQ(seen.grown.cx, seen.initial.cx + 200);
    // The list takes up the whole 200 pixels of growth, so its margins on both sides stay the
    // same.
    EXPECT_EQ(seen.listWidthAfter, seen.listWidthBefore + 200);
    EXPECT_EQ(CommandVariableValue(kVarThis), L"");
    // The entry under the cursor is a folder, so its path ends in a backslash.
    EXPECT_EQ(CommandVariableValue(kVarSelect), dir / L"sub\\");
    EXPECT_EQ(CommandVariableValue(kVarPathDir), dir.path());
    EXPECT_TRUE(seen.shot);
}

} // namespace
} // namespace zrx
