// The real ZRX.exe with tools placed in its program folder: the test tool DLL (it logs every call
// and every answer of the tool message to "calls.log" beside itself, steered by [TEST] of its
// tool.ini) and a recorder program that logs the arguments it was started with. The driver clicks
// the command bar, sends commands and keys, announces a drive removal and closes the program,
// then reads what the tools saw.
#include <gtest/gtest.h>

#include <dbt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/MessageBox.h"
#include "e2e/Driver.h"
#include "e2e/FileOpsSession.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Lines = std::vector<std::wstring>;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;
using zrx::e2e::WindowText;
using zrx::test::FileExists;
using zrx::test::Narrow;

constexpr int kCommandBar = 801;
// The tools' commands count up from here in the order of UseTool.list: the first is 9000, the
// second 9001. The same numbers serve the command bar buttons and the Tool menu items.
constexpr UINT kFirstTool = 9000;
constexpr int kExecute = 1520, kEnvValue = 1620;
constexpr int kExecuteFileName = 10122, kExecuteExtension = 10124, kExecuteCommandLine = 10132;
constexpr int kEnvTabs = 11110, kProgramVariables = 11112;
constexpr int kToolDialogEdit = 103;

// The folder of the running test program, where the tool DLLs and the recorder are expected too.
// The backslash is kept, as callers append a file name directly: C:\bin\tests.exe gives C:\bin\.
std::wstring TestBinFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Splits at line feeds; a final line without one still counts, and a final line feed adds no empty
// line, so "a\nb\n" and "a\nb" both give two lines. The tools may still be writing, so callers
// poll until the line or count they need is there.
Lines FileLines(const std::wstring& path)
{
    std::wstring text = zrx::test::Widen(zrx::test::ReadFileBytes(path));
    Lines lines;
    for (size_t start = 0; start < text.size();) {
        // find returns npos, the largest value, when no line feed is left; min turns that into the
        // end of the text, and start then passes it and ends the loop.
        size_t end = std::min(text.find(L'\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Show(const Lines& lines)
{
    std::string text;
    for (const std::wstring& line : lines)
        text += "\n  " + Narrow(line);
    return text;
}

// Compares whole lines, so looking for "12" does not match a longer line that merely contains it.
bool Contains(const Lines& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::wstring WithoutTrailingSlash(std::wstring path)
{
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// A visible window of that class owned by the process.
HWND FindProcessWindow(DWORD process, const wchar_t* className)
{
    // EnumWindows hands its callback a single parameter, so the search terms and the result travel
    // together in this struct.
    struct Search {
        DWORD process;
        const wchar_t* className;
        HWND found = nullptr;
    } search{process, className};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) {
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == s.process && ::IsWindowVisible(window) && zrx::e2e::ClassOf(window) == s.className) {
                s.found = window;
                // FALSE ends the enumeration at the first match. EnumWindows then reports FALSE
                // itself, so the result is taken from found, which stays null when nothing
                // matched.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of the program's message box: the box hangs its state on the window, its record first.
std::wstring RemoteMessageBoxText(HANDLE process, HWND box)
{
    // Succeeds only when the whole size was copied; a null address is refused before the call.
    auto read = [&](const void* from, void* to, size_t size) {
        SIZE_T done = 0;
        return from && ::ReadProcessMemory(process, from, to, size, &done) && done == size;
    };
    // This and the pointers read through it are addresses in the program's process. They must go
    // through read and never be dereferenced here.
    const void* state = reinterpret_cast<const void*>(::GetWindowLongPtrW(box, GWLP_USERDATA));
    const char* record = nullptr;
    if (!read(state, &record, sizeof record))
        return {};
    // A local record serves only to measure how far into it the text field lies. This holds as
    // long as the driver and the program are built with the same record layout and pointer size.
    zrx::MsgBoxRecord layout;
    const size_t textAt = reinterpret_cast<const char*>(&layout.text) - reinterpret_cast<const char*>(&layout);
    // The text field is read as a pointer followed by a length, in that order; the characters
    // themselves need another read.
    struct {
        const wchar_t* characters;
        size_t length;
    } text{};
    // The limit is tested before the length is used to allocate, so that a bad value read from the
    // other process ends in an empty result.
    if (!read(record + textAt, &text, sizeof text) || text.length > 4096)
        return {};
    std::wstring result(text.length, L'\0');
    if (text.length && !read(text.characters, result.data(), text.length * sizeof(wchar_t)))
        return {};
    return result;
}

// Fixture for tools in a program folder of the test's own. Tools and UseTool.list have to be in
// place before m_session.Start(), so a test calls PlaceTool and WriteUseList first. The helpers
// then act on the running program and read back the logs that the tools write into their own
// folders.
class ToolsE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the checks below, because PlaceTool, WriteUseList and Log build their paths
        // on it. A failed ASSERT here keeps the test body from running.
        m_tools = m_session.Dir() / L"program\\Tool\\";
        ASSERT_TRUE(FileExists(TestBinFolder() + L"zrx_test_tool.dll")) << "the test tool DLL is not built";
        ASSERT_TRUE(FileExists(TestBinFolder() + L"zrxrecorder.exe")) << "the recorder is not built";
        ::CreateDirectoryW(m_tools.c_str(), nullptr);
    }

    // P\Tool\<folder>\ with tool.ini ([APPLICATION] name and tips, then `values`) and a copy of
    // `binary` from the test programs' folder under `file`.
    struct Value {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
    };
    // Returns the tool's folder with its closing backslash, ready for a file name. The folder name
    // doubles as the tool's name, and `file` must match the path that `values` gives under
    // [EXECUTE].
    std::wstring PlaceTool(const std::wstring& folder, const std::wstring& tips, const std::vector<Value>& values,
                           const std::wstring& binary, const std::wstring& file)
    {
        std::wstring path = m_tools + folder + L"\\";
        ::CreateDirectoryW(path.c_str(), nullptr);
        std::wstring ini = path + L"tool.ini";
        ::WritePrivateProfileStringW(L"APPLICATION", L"name", folder.c_str(), ini.c_str());
        ::WritePrivateProfileStringW(L"APPLICATION", L"tips", tips.c_str(), ini.c_str());
        for (const Value& v : values)
            ::WritePrivateProfileStringW(v.section, v.key, v.value.c_str(), ini.c_str());
        // EXPECT and not ASSERT, since a fatal assertion can only return from a function without a
        // result.
        EXPECT_TRUE(::CopyFileW((TestBinFolder() + binary).c_str(), (path + file).c_str(), FALSE)) << Narrow(file);
        return path;
    }
    // One folder name to a line; the order of the lines gives the tools their places, and with
    // them their commands.
    void WriteUseList(const std::string& lines)
    {
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_tools + L"UseTool.list", lines));
    }

    // Reads the file afresh at every call, so a caller that polls sees lines added meanwhile.
    Lines Log(const std::wstring& folder) const { return FileLines(m_tools + folder + L"\\calls.log"); }
    // Waits until the tool's log holds the line.
    bool Logged(const std::wstring& folder, const std::wstring& line, DWORD timeoutMs = 10000) const
    {
        return WaitFor([&] { return Contains(Log(folder), line); }, timeoutMs);
    }

    HWND CommandBar() const
    {
        // The main window may hold several toolbars of this class; the control identifier picks
        // out the command bar.
        for (HWND bar : zrx::e2e::FindDescendants(m_zrx.Window(), L"ToolbarWindow32"))
            if (::GetDlgCtrlID(bar) == kCommandBar)
                return bar;
        return nullptr;
    }
    // A click on the command bar's button of that command, as the mouse gives it.
    bool ClickToolButton(UINT command) const
    {
        HWND bar = CommandBar();
        // TB_COMMANDTOINDEX answers -1 for a command without a button, the same value used here
        // when there is no bar. These toolbar messages carry plain numbers, so they work across
        // processes without lent memory.
        int index = bar ? static_cast<int>(::SendMessageW(bar, TB_COMMANDTOINDEX, command, 0)) : -1;
        if (index < 0)
            return false;
        DWORD size = static_cast<DWORD>(::SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0));
        int width = LOWORD(size), height = HIWORD(size);
        // The middle of the button, reckoned from the bar's left edge with buttons of one width
        // and no separators. For buttons 24 wide and index 1 that is 24 + 12 = 36.
        LPARAM at = MAKELPARAM(index * width + width / 2, height / 2);
        ::PostMessageW(bar, WM_MOUSEMOVE, 0, at);
        ::PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(bar, WM_LBUTTONUP, 0, at);
        return true;
    }
    // The list's cursor on that entry, the list focused: the file the user clicked.
    bool ClickFile(const std::wstring& name)
    {
        // Filled by the waiting loop and used for the index afterwards, so the position comes from
        // the very listing in which the name was found.
        Lines shown;
        if (!WaitFor([&] {
                shown = m_session.List();
                return Contains(shown, name);
            }))
            return false;
        int index = static_cast<int>(std::find(shown.begin(), shown.end(), name) - shown.begin());
        return m_session.FocusList() && zrx::e2e::SetRemoteListCursor(m_zrx.Process(), m_session.ListWindow(), index);
    }
    std::wstring StatusTool() const
    {
        // Part 4 missing from the answer and part 4 without text both come back as an empty
        // string, which is what the tests wait for when the text is to disappear.
        zrx::test::UiState state = m_zrx.QueryUiState();
        auto found = state.status.find(4);
        return found == state.status.end() ? L"" : found->second;
    }

    // Must stay the first member: m_data, m_program and m_zrx are initialised from it, and members
    // are initialised in the order of their declaration.
    zrx::e2e::FileOpsSession m_session{L"tools"};
    std::wstring m_data = m_session.Data();
    std::wstring m_program = m_session.Dir() / L"program\\";
    std::wstring m_tools;
    zrx::e2e::ZrxProcess& m_zrx = m_session.Zrx();
};

// One run of the program goes through a tool's whole life, and the steps build on each other. The
// logs keep growing, so later checks count on what earlier steps wrote, and the key checks need
// both DLL tools loaded by the clicks and commands before them.
TEST_F(ToolsE2E, PlacedToolsShowRunWithTheClickedFileAnswerTheHostAndHearKeysRemovalAndClose)
{
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"file.txt", "f"));
    // Names its DLL without a folder, whereas Talker puts %%THIS%%, the tool's own folder, in
    // front. The two entries of polls match the two "32" lines expected in the log later, and key
    // makes this tool take F8.
    const std::wstring viewer = PlaceTool(L"Viewer", L"Test Viewer",
                                          {{L"APPLICATION", L"shortcutlevel", L"1"},
                                           {L"EXECUTE", L"path", L"TestTool.dll"},
                                           {L"EXECUTE", L"cmdline", L"%%SELECT%%"},
                                           {L"TEST", L"polls", L"1500,-1"},
                                           {L"TEST", L"polltext", L"Viewing"},
                                           {L"TEST", L"pollcolor", L"255"},
                                           {L"TEST", L"key", std::to_wstring(VK_F8)}},
                                          L"zrx_test_tool.dll", L"TestTool.dll");
    const std::wstring talker = PlaceTool(L"Talker", L"Talker",
                                          {{L"APPLICATION", L"shortcutlevel", L"2"},
                                           {L"EXECUTE", L"path", L"%%THIS%%Talk.dll"},
                                           {L"EXECUTE", L"cmdline", L"messages"},
                                           {L"TEST", L"key", std::to_wstring(VK_F9)}},
                                          L"zrx_test_tool.dll", L"Talk.dll");
    ::WritePrivateProfileStringW(L"TEST", L"execprogram", (talker + L"rec.exe").c_str(), (talker + L"tool.ini").c_str());
    ::WritePrivateProfileStringW(L"TEST", L"execparams", L"from the tool", (talker + L"tool.ini").c_str());
    // A second copy of the recorder in Talker's folder logs there, which keeps this start apart
    // from those of the Recorder tool.
    ASSERT_TRUE(::CopyFileW((TestBinFolder() + L"zrxrecorder.exe").c_str(), (talker + L"rec.exe").c_str(), FALSE));
    // A quote first: stored behind '@' so that the profile routines keep it.
    const std::wstring recorder = PlaceTool(L"Recorder", L"Recorder",
                                            {{L"APPLICATION", L"shortcutlevel", L"3"},
                                             {L"EXECUTE", L"path", L"%%THIS%%zrxrecorder.exe"},
                                             {L"EXECUTE", L"cmdline", L"@\"%%SELECT%%\" --from-tool"},
                                             {L"EXECUTE", L"shortcutkey", L"0x00000076,0x00000000"}},
                                            L"zrxrecorder.exe", L"zrxrecorder.exe");
    // This order gives the commands 9000 to 9002 and is also the order in which loaded tools are
    // offered a key.
    WriteUseList("Viewer\r\nTalker\r\nRecorder\r\n");
    ASSERT_TRUE(m_session.Start());

    // Placed: a button each on the command bar and a Tool menu item "<tips>(&<k>)".
    HWND bar = CommandBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 3);
    for (UINT k = 0; k < 3; ++k) {
        EXPECT_EQ(::SendMessageW(bar, TB_COMMANDTOINDEX, kFirstTool + k, 0), static_cast<LRESULT>(k));
        EXPECT_TRUE(::SendMessageW(bar, TB_ISBUTTONENABLED, kFirstTool + k, 0));
    }
    zrx::test::UiState state = m_zrx.QueryUiState();
    ASSERT_TRUE(state.ok);
    EXPECT_EQ(state.menuText[kFirstTool], L"Test Viewer(&0)");
    EXPECT_EQ(state.menuText[kFirstTool + 1], L"Talker(&1)");
    EXPECT_EQ(state.menuText[kFirstTool + 2], L"Recorder(&2)");
    // Uses count, since indexing with a missing key would add an empty entry instead of showing
    // that there is none.
    EXPECT_EQ(state.menuText.count(kFirstTool + 3), 0u);
    EXPECT_TRUE(state.Enabled(kFirstTool));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-command-bar"));

    // The Tool menu dropped down, as Alt+T opens it.
    ::PostMessageW(m_zrx.Window(), WM_SYSCOMMAND, SC_KEYMENU, L't');
    HWND menu = nullptr;
    // #32768 is the system's window class for menus. The handle is kept for the Escape keys below.
    EXPECT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(m_zrx.ProcessId(), L"#32768")) != nullptr; }, 5000));
    if (menu) {
        ::Sleep(300);  // painted
        EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-tool-menu"));
        ::PostMessageW(m_zrx.Window(), WM_CANCELMODE, 0, 0);
        // Should WM_CANCELMODE not have closed the menu after three seconds, Escape is sent twice:
        // one press closes the dropped menu, another leaves the menu bar.
        if (!WaitFor([&] { return !FindProcessWindow(m_zrx.ProcessId(), L"#32768"); }, 3000))
            for (int i = 0; i < 2; ++i)
                ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_TRUE(WaitFor([&] { return !FindProcessWindow(m_zrx.ProcessId(), L"#32768"); }, 5000));
    }

    // The first button on a clicked file: loaded (-1, 11), run with the folder and the file (20),
    // polled at once; the poll's text shows in status part 4 until a later poll clears it.
    ASSERT_TRUE(ClickFile(L"file.txt")) << ShowNames(m_session.List());
    ASSERT_TRUE(ClickToolButton(kFirstTool));
    EXPECT_TRUE(WaitFor([&] { return StatusTool() == L"Viewing"; }, 10000)) << Narrow(StatusTool());
    const std::wstring start = L" instance=1 folder=" + m_program + L" number=1 settings=" + viewer + L"tool.ini";
    // The exact start of the log: both loading calls with the same facts, the run with the folder
    // and the full file path, its end, and then the first poll.
    const Lines opened = {L"-1" + start, L"11" + start, L"20 folder=" + m_data + L" params=" + m_data + L"file.txt",
                          L"20 end", L"32"};
    Lines log = Log(L"Viewer");
    // The size is tested first because begin() + 5 needs five lines to exist. Only those five are
    // compared, as a further poll may already have been logged.
    EXPECT_TRUE(log.size() >= opened.size() && Lines(log.begin(), log.begin() + 5) == opened) << Show(log);
    EXPECT_TRUE(WaitFor([&] { return StatusTool().empty(); }, 6000)) << Narrow(StatusTool());
    log = Log(L"Viewer");
    // Two polls and no more: the first brought the text and the second took it away.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"32"), 2) << Show(log);

    // The second tool talks back through every sub-code of the tool message.
    m_zrx.PostCommand(kFirstTool + 1);
    // The tool writes "20 end" once its run is over, so all the answers in between are in the log
    // by then.
    ASSERT_TRUE(Logged(L"Talker", L"20 end")) << Show(Log(L"Talker"));
    log = Log(L"Talker");
    auto open = std::find(log.begin(), log.end(), L"20 folder=" + m_data + L" params=messages");
    auto end = std::find(log.begin(), log.end(), L"20 end");
    // Both lines must exist in this order, or the range compared below would not be valid.
    ASSERT_TRUE(open != log.end() && open < end) << Show(log);
    // Compared as a whole, so a missing, additional or misplaced answer fails. The first is the
    // system's OEM code page, asked for here because it differs between machines.
    const Lines answers = {
        L"m1 " + std::to_wstring(::GetOEMCP()),
        L"m2 0",
        L"m3p C:\\sel\\file.txt",
        L"m3i abcdefg",
        L"m3n []",
        L"m4 1",
        L"m4n 0",
        L"init request=1",
        L"colours listed=1 other=0 back=1 button=1 edit=1",
        L"m5 42",
        L"m5n -1",
        L"m6e -1",
        L"m6c -1",
        L"look typed=5 combo=CTRL_COMBOBOX_CUSTOMCLASS",
        L"m7 -1",
    };
    EXPECT_EQ(Lines(open + 1, end), answers) << Show(log);
    EXPECT_TRUE(WaitFor([&] { return !FileLines(talker + L"recorded.log").empty(); })) << "sub-code 4 started nothing";
    Lines started = FileLines(talker + L"recorded.log");
    // Only the part after the bar is compared: the arguments are fixed, the folder logged before
    // them is left open.
    EXPECT_TRUE(started.size() == 1 && started[0].ends_with(L"|from the tool")) << Show(started);

    // The program tool: started through the shell in the current folder with its command line.
    ASSERT_TRUE(ClickFile(L"file.txt"));
    m_zrx.PostCommand(kFirstTool + 2);
    EXPECT_TRUE(WaitFor([&] { return !FileLines(recorder + L"recorded.log").empty(); })) << "the program tool did not run";
    EXPECT_EQ(FileLines(recorder + L"recorded.log"),
              Lines{WithoutTrailingSlash(m_data) + L"|\"" + m_data + L"file.txt\" --from-tool"});

    // Keys in the list go to the loaded tools in table order; the first that takes one ends it.
    ASSERT_TRUE(m_session.FocusList());
    ::PostMessageW(m_session.ListWindow(), WM_KEYDOWN, VK_F8, 1);
    // The line ends in the virtual key code: F8 is 119, so "31 0 119" is awaited.
    EXPECT_TRUE(Logged(L"Viewer", L"31 0 " + std::to_wstring(VK_F8))) << Show(Log(L"Viewer"));
    ::PostMessageW(m_session.ListWindow(), WM_KEYDOWN, VK_F9, 1);
    EXPECT_TRUE(Logged(L"Talker", L"31 0 " + std::to_wstring(VK_F9))) << Show(Log(L"Talker"));
    // F9 is not Viewer's key, so Viewer logs it and lets it pass on to Talker.
    EXPECT_TRUE(Contains(Log(L"Viewer"), L"31 0 " + std::to_wstring(VK_F9))) << Show(Log(L"Viewer"));
    // Checked only after F9 has arrived at Talker. F8 was posted earlier to the same window, so
    // its handling is over and the missing line is not just late.
    EXPECT_FALSE(Contains(Log(L"Talker"), L"31 0 " + std::to_wstring(VK_F8))) << "a consumed key went on";
    // A key no tool takes runs the tool whose shortcut key it is, on the list's cursor, in the
    // tool's own folder (a key names no folder).
    ::PostMessageW(m_session.ListWindow(), WM_KEYDOWN, VK_F7, 1);
    // Two lines, because the command above has already left one. F7 is 0x76, the first number of
    // Recorder's shortcutkey.
    EXPECT_TRUE(WaitFor([&] { return FileLines(recorder + L"recorded.log").size() == 2; }))
        << Show(FileLines(recorder + L"recorded.log"));
    // The arguments are the same as before, but the folder is now the tool's own and not the data
    // folder.
    EXPECT_EQ(FileLines(recorder + L"recorded.log").back(),
              WithoutTrailingSlash(recorder) + L"|\"" + m_data + L"file.txt\" --from-tool");
    EXPECT_TRUE(Contains(Log(L"Viewer"), L"31 0 " + std::to_wstring(VK_F7)) &&
                Contains(Log(L"Talker"), L"31 0 " + std::to_wstring(VK_F7)))
        << "offered to the loaded tools first" << Show(Log(L"Viewer")) << Show(Log(L"Talker"));

    // A drive that goes away: every loaded tool hears of its root.
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Bit 0 stands for drive A, so C is bit 2 and the mask is 4.
    volume.dbcv_unitmask = 1u << (L'C' - L'A');
    // The message carries the address of volume, so it is sent and not posted: the call waits for
    // the handling, up to 20 seconds, while the structure is still alive.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(m_zrx.Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume),
                          SMTO_NORMAL, 20000, &result);
    EXPECT_TRUE(Logged(L"Viewer", L"34 C:\\", 5000)) << Show(Log(L"Viewer"));
    EXPECT_TRUE(Logged(L"Talker", L"34 C:\\", 5000)) << Show(Log(L"Talker"));

    // Closing unloads them: 12 is each one's last call.
    ASSERT_TRUE(m_zrx.Close());
    // Recorder is left out, being a separate program that is started and not a DLL that is loaded
    // and unloaded.
    for (const wchar_t* tool : {L"Viewer", L"Talker"}) {
        log = Log(tool);
        EXPECT_TRUE(!log.empty() && log.back() == L"12") << Narrow(tool) << Show(log);
    }
}

// The command is posted, so the driver can go on while the program is held in the tool's dialog.
// The main window has to be disabled during that time and enabled again afterwards.
TEST_F(ToolsE2E, AToolsDialogRunsModallyInTheHostUntilTheUserClosesIt)
{
    ASSERT_TRUE(FileExists(TestBinFolder() + L"zrxdialogtool.dll")) << "the dialog tool is not built";
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"file.txt", "f"));
    const std::wstring tool = PlaceTool(L"Dialog", L"Dialog", {{L"EXECUTE", L"path", L"zrxdialogtool.dll"}},
                                        L"zrxdialogtool.dll", L"zrxdialogtool.dll");
    WriteUseList("Dialog\r\n");
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(ClickFile(L"file.txt")) << ShowNames(m_session.List());
    m_zrx.PostCommand(kFirstTool);

    HWND dialog = m_session.WaitForDialog(L"Tool Dialog", kToolDialogEdit);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, kToolDialogEdit)), m_data + L"file.txt");
    EXPECT_FALSE(::IsWindowEnabled(m_zrx.Window())) << "the dialog is modal to the main window";
    ::Sleep(300);  // painted
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-tool-dialog"));
    zrx::e2e::PressButton(dialog, IDOK);
    // The dialog is closed with OK, whose identifier IDOK is 1, the number expected after m5 in
    // the tool's log.
    EXPECT_TRUE(WaitFor([&] { return Contains(FileLines(tool + L"dialog.log"), L"m5 1"); }, 5000))
        << Show(FileLines(tool + L"dialog.log"));
    // Polled separately, since the log line alone does not show that the main window is usable
    // again.
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(m_zrx.Window()) != FALSE; }, 5000));
    EXPECT_TRUE(m_zrx.Close());
}

TEST_F(ToolsE2E, ExecuteOnAnUnassociatedFileSaysItCouldNotBeExecutedAndEnvValueListsTheVariables)
{
    // An extension that no program is expected to be registered for, so that the attempt to open
    // the file fails.
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"data.zzq", "d"));
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(ClickFile(L"data.zzq")) << ShowNames(m_session.List());

    m_zrx.PostCommand(kExecute);
    HWND dialog = m_session.WaitForDialog(L"ZRX - Execute", kExecuteCommandLine);
    ASSERT_TRUE(dialog);
    // The dialog splits the name at the dot: data.zzq fills the two fields with "data" and "zzq".
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, kExecuteFileName)), L"data");
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, kExecuteExtension)), L"zzq");
    ::Sleep(300);  // painted
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-execute"));
    zrx::e2e::PressButton(dialog, IDOK);
    HWND box = nullptr;
    // Looked up by its window class, because its caption is the same as that of the Execute dialog
    // still open behind it.
    ASSERT_TRUE(WaitFor([&] { return (box = FindProcessWindow(m_zrx.ProcessId(), L"QXMSGBOX")) != nullptr; }, 10000));
    EXPECT_EQ(WindowText(box), L"ZRX - Execute");
    EXPECT_EQ(RemoteMessageBoxText(m_zrx.Process(), box), L"The file could not be executed.");
    RECT boxRect{}, mainRect = m_zrx.Rect();
    ::GetWindowRect(box, &boxRect);
    // The box is expected 80 pixels to the right of and below the main window's upper left corner.
    EXPECT_EQ(boxRect.left, mainRect.left + 80);
    EXPECT_EQ(boxRect.top, mainRect.top + 80);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Answering the box must end the Execute dialog as well. IsWindow turns false only when a
    // window is destroyed, so hiding it would not be enough.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box) && !::IsWindow(dialog); }, 5000));

    m_zrx.PostCommand(kEnvValue);
    HWND env = m_session.WaitForDialog(L"Env Value", kEnvTabs);
    ASSERT_TRUE(env);
    // Compared with the list from first to last, so the order counts as much as the names, and a
    // variable added to the program has to be added here.
    const Lines names = {L"%%OS%%",        L"%%SYSTEM%%",    L"%%SYSTEM32%%",  L"%%EXEDIR%%",    L"%%THIS%%",
                         L"%%SELECT%%",    L"%%PATHDIR%%",   L"%%ONEDRIVE%%",  L"%%DOWNLOAD%%",  L"%%DESKTOP%%",
                         L"%%MYDOCUMENT%%", L"%%MYPICTURE%%", L"%%MYMUSIC%%",   L"%%MYVIDEO%%",   L"%%PROGRAM%%",
                         L"%%PROGRAM86%%", L"%%USER%%",      L"%%USERALL%%"};
    EXPECT_EQ(zrx::e2e::RemoteListItems(m_zrx.Process(), ::GetDlgItem(env, kProgramVariables)), names);
    ::Sleep(300);  // painted
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-env-value"));
    zrx::e2e::PressButton(env, IDCANCEL);
    // The program is closed only after this dialog is gone, so that the close reaches a main
    // window with no dialog open.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(env); }, 5000));
    EXPECT_TRUE(m_zrx.Close());
}

} // namespace
