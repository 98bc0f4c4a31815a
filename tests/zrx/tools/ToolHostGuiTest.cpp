// Tool DLLs loaded into this process and driven as the main window drives them; the test tool logs
// every call it gets and every answer of the tool message.
#include "zrx/tools/ToolHost.h"
#include "zrx/tools/ToolKeys.h"
#include "zrx/tools/ToolMessages.h"
#include "zrx/tools/ToolRegistry.h"

#include "common/Language.h"
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StatusBar.h"
#include "zrx/tools/CommandVariables.h"

#include "support/ToolFixtures.h"
#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <thread>

namespace zrx {
namespace {

using test::IniValue;

// Writes a small file to the path in its first argument, so that a test can see from the file that
// a program was started with the right parameters. It gives 1 without an argument or when writing
// fails, otherwise 0; the empty check comes first because arguments[0] needs an element.
int TouchHelper(const std::vector<std::wstring>& arguments)
{
    return arguments.empty() || !test::WriteFileBytes(arguments[0], std::string("ran")) ? 1 : 0;
}
// The variable exists for its initializer, which registers the helper before main runs. A child
// process started with --zrx-helper=touch can then find it by name.
const bool touchRegistered = test::RegisterHelper(L"touch", TouchHelper);

// Sets up a real main window with the program's shared state, all of it pointed at a temporary
// folder. A test usually calls Prepare to make tool folders, LoadTools to read them into Tools(),
// then runs or loads a tool and compares the calls written to its log. App(), Tools() and the
// links are shared by the whole process, so TearDown has to undo what a test leaves in them.
class ToolHostGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        ::InitCommonControlsEx(&controls);
        AppState& app = App();
        app.instance = ::GetModuleHandleW(nullptr);
        // Deriving the paths from the temporary folder keeps the tests away from real settings.
        // They must be set before ReadSettings, which is given one of them.
        app.paths = MakeProgramPaths(dir.path() + L"ZRX.exe");
        app.instanceSettings = dir / L"App1.ini";
        app.instanceNumber = 1;
        ReadSettings(app.paths.globalSettings, app.instanceSettings, 6);
        CreateLocks();
        UnblockBackgroundThreads();
        // A window class can be registered once in a process. The static keeps that first result
        // for the later tests, where a second attempt would fail.
        static bool registered = RegisterMainWindowClass(app.instance, L"ZRXTOOLTESTCLASS1");
        ASSERT_TRUE(registered);
        window = CreateMainWindow(app.instance, L"ZRXTOOLTESTCLASS1", L"Zorix", {20, 20, 900, 600});
        ASSERT_NE(window, nullptr);
        ::KillTimer(window, 1000);  // the tests poll by hand
        ::ShowWindow(window, SW_SHOW);
        RegisterMainMessage(WM_ZRX_TOOL, ServeToolMessage);
        GuardToolMessages();
        // Clears the links before setting fixed answers, so that the expected parameters can be
        // written as literals.
        ResetToolHostLinks();
        ToolHostLinks().currentFolder = [] { return std::wstring(L"C:\\root\\"); };
        ToolHostLinks().focusedEntryPath = [] { return std::wstring(L"C:\\dir\\a.txt"); };
        toolFolder = dir.path() + L"Tool\\";
    }
    void TearDown() override
    {
        // Tools are unloaded while the main window still exists, and before `dir` removes its
        // folder, since Windows does not delete a DLL file that is still loaded.
        UnloadTools(true);
        test::PumpPendingMessages();
        // The table outlives the test, so its records are dropped here and the next test starts
        // with none.
        Tools().count = 0;
        ProgramShortcutStage() = nullptr;
        ResetToolPlaceLinks();
        ResetToolHostLinks();
        UnregisterMainMessage(WM_ZRX_TOOL);
        // SetUp can stop before the window is made, and a test can end with it already closed.
        if (::IsWindow(window))
            ::DestroyWindow(window);
        test::PumpPendingMessages();
        CloseLocks();
    }

    // A tool folder holding a copy of the test tool (or `dll`) under `file`.
    std::wstring Prepare(const std::wstring& folder, std::initializer_list<IniValue> values,
                         const std::wstring& file = L"TestTool.dll", const std::wstring& dll = L"zrx_test_tool.dll")
    {
        // The folder gets its name entry first and then the values of the test. The returned path
        // ends in a backslash, so file names are simply appended to it.
        std::wstring path = test::MakeToolFolder(dir.path(), folder, {{L"APPLICATION", L"name", folder}});
        for (const IniValue& value : values)
            ::WritePrivateProfileStringW(value.section, value.key, value.value.c_str(), (path + L"tool.ini").c_str());
        // An empty `file` leaves the folder without a DLL, for tools that start a program, fail to
        // load or are merely placed. Otherwise each tool gets its own copy, so asking for the
        // module by that path tells whether this very tool is loaded.
        if (!file.empty())
            ::CopyFileW((test::TestProgramFolder() + dll).c_str(), (path + file).c_str(), FALSE);
        return path;
    }
    // Finds a tool by its folder name and returns a reference into the shared table, so it should
    // be fetched again after the tools are read anew. For an unknown name the test is marked as
    // failed and an empty record is returned, which lets the caller carry on.
    ToolRecord& Record(const std::wstring& folder)
    {
        for (int i = 0; i < Tools().count; ++i)
            if (Tools().records[i].folderName == folder)
                return Tools().records[i];
        ADD_FAILURE() << "no tool " << test::Narrow(folder);
        static ToolRecord none;
        return none;
    }
    // Reads the log afresh at each call. The test tool appends to it, so lines of earlier runs
    // stay in front.
    std::vector<std::wstring> Log(const std::wstring& folder) { return test::FileLines(toolFolder + folder + L"\\calls.log"); }
    static size_t Count(const std::vector<std::wstring>& lines, const std::wstring& line)
    {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    test::TempDir dir{L"toolhost"};
    std::wstring toolFolder;
    HWND window = nullptr;
};

TEST_F(ToolHostGuiTest, ARelativeDllLoadsFromTheToolsFolderAndGetsTheRunArguments)
{
    std::wstring folder = Prepare(L"Viewer", {{L"EXECUTE", L"path", L"TestTool.dll"}, {L"EXECUTE", L"cmdline", L"%%SELECT%%"}});
    LoadTools(toolFolder);
    ToolRecord& record = Record(L"Viewer");
    EXPECT_EQ(RunTool(record, std::wstring(L"C:\\work\\"), std::wstring(L"C:\\a b\\file.txt")), 1);
    std::wstring start = L" instance=1 folder=" + dir.path() + L" number=1 settings=" + folder + L"tool.ini";
    // Each line starts with the number of the call: -1 asks the tool whether it fits, 11 starts
    // it, and 20 runs it with the folder and parameters. The closing 32 is a first poll, made as
    // part of the run. The order matters as much as the texts.
    std::vector<std::wstring> expected = {L"-1" + start, L"11" + start, L"20 folder=C:\\work\\ params=C:\\a b\\file.txt",
                                          L"20 end", L"32"};
    EXPECT_EQ(Log(L"Viewer"), expected);
    EXPECT_NE(::GetModuleHandleW((folder + L"TestTool.dll").c_str()), nullptr);

    UnloadTools(false);
    // 12 is the last call a tool gets before its DLL is freed.
    EXPECT_EQ(Log(L"Viewer").back(), L"12");
    EXPECT_EQ(record.module, nullptr);
    EXPECT_EQ(::GetModuleHandleW((folder + L"TestTool.dll").c_str()), nullptr);
}

TEST_F(ToolHostGuiTest, AToolThatRefusesIsFreedAndTriedAgainNextTime)
{
    // A tool that refuses -1 must never see 11, so the second case lists both calls and the first
    // only one.
    struct Case {
        const wchar_t* refuse;
        std::vector<std::wstring> types;
    } cases[] = {{L"-1", {L"-1"}}, {L"11", {L"-1", L"11"}}};
    for (const Case& c : cases) {
        // Each case gets its own folder and DLL name, so neither the log nor the module of one can
        // be mistaken for the other's.
        std::wstring name = std::wstring(L"Refuse") + (c.refuse[0] == L'-' ? L"Probe" : L"Start");
        std::wstring folder = Prepare(name, {{L"EXECUTE", L"path", L"%%THIS%%" + name + L".dll"}, {L"TEST", L"refuse", c.refuse}},
                                      name + L".dll");
        LoadTools(toolFolder);
        ToolRecord& record = Record(name);
        // The second run shows that a refusal is not remembered: the DLL is loaded and asked from
        // the beginning again.
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(RunTool(record, std::nullopt, std::nullopt), 0);
            EXPECT_EQ(record.module, nullptr);
            EXPECT_EQ(record.entry, nullptr);
            EXPECT_EQ(::GetModuleHandleW((folder + name + L".dll").c_str()), nullptr);
        }
        std::vector<std::wstring> types;
        // Keeps the number in front of the first space; a line without a space is kept whole,
        // because substr is then given npos.
        for (const std::wstring& line : Log(name))
            types.push_back(line.substr(0, line.find(L' ')));
        // Both runs went into one log, so the expected calls appear twice in a row.
        std::vector<std::wstring> twice = c.types;
        twice.insert(twice.end(), c.types.begin(), c.types.end());
        EXPECT_EQ(types, twice) << test::Narrow(c.refuse);
    }
}

TEST_F(ToolHostGuiTest, ADllWithoutTheEntryIsFreed)
{
    std::wstring folder = Prepare(L"Empty", {{L"EXECUTE", L"path", L"Empty.dll"}}, L"Empty.dll", L"zrx_test_noentry.dll");
    LoadTools(toolFolder);
    // Loads without running, and the missing entry function alone must make it answer 0.
    EXPECT_EQ(LoadToolModule(Record(L"Empty")), 0);
    EXPECT_EQ(Record(L"Empty").module, nullptr);
    EXPECT_EQ(::GetModuleHandleW((folder + L"Empty.dll").c_str()), nullptr);
}

TEST_F(ToolHostGuiTest, APollCountsDownAndMinusOneClearsTheStatus)
{
    // The test tool answers its polls from this list: first 2500 milliseconds, then -1.
    Prepare(L"Copier", {{L"EXECUTE", L"path", L"TestTool.dll"},
                        {L"TEST", L"polls", L"2500,-1"},
                        {L"TEST", L"polltext", L"Copying"},
                        {L"TEST", L"pollcolor", L"255"}});
    LoadTools(toolFolder);
    ToolRecord& record = Record(L"Copier");
    ASSERT_EQ(RunTool(record, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(StatusPartText(4), L"Copying");
    EXPECT_EQ(record.pollCountdown, 2500);
    // 2500 -> 1500 -> 500 -> poll.
    int polls[] = {1, 1, 2, 2, 2};
    for (int expected : polls) {
        PollTools();
        EXPECT_EQ(Count(Log(L"Copier"), L"32"), static_cast<size_t>(expected));
    }
    EXPECT_EQ(StatusPartText(4), L"");
    EXPECT_EQ(record.pollCountdown, 0);
}

TEST_F(ToolHostGuiTest, APollTextIsCutToItsBuffer)
{
    Prepare(L"Filler", {{L"EXECUTE", L"path", L"TestTool.dll"}, {L"TEST", L"polls", L"1000"}, {L"TEST", L"pollfill", L"1"}});
    LoadTools(toolFolder);
    ASSERT_EQ(RunTool(Record(L"Filler"), std::nullopt, std::nullopt), 1);
    // One place of the buffer is left for the terminating null.
    EXPECT_EQ(StatusPartText(4), std::wstring(kToolPollBufferLength - 1, L'x'));
    // The countdown of 1000 is used up by a single pass, so this one polls again. The tool would
    // log "buffer not empty" if it were handed the text of the previous poll.
    PollTools();
    EXPECT_EQ(Count(Log(L"Filler"), L"32 buffer not empty"), 0u);
    EXPECT_EQ(Count(Log(L"Filler"), L"32"), 2u);
}

TEST_F(ToolHostGuiTest, TheHostAnswersEveryToolMessage)
{
    std::wstring touched = dir / L"touched.txt";
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The command line "messages" makes the test tool send its messages to the main window while
    // it runs, and log each answer.
    Prepare(L"Talker", {{L"EXECUTE", L"path", L"TestTool.dll"},
                        {L"EXECUTE", L"cmdline", L"messages"},
                        {L"TEST", L"execprogram", self},
                        {L"TEST", L"execparams", L"--zrx-helper=touch " + touched}});
    LoadTools(toolFolder);
    ASSERT_EQ(RunTool(Record(L"Talker"), std::nullopt, std::nullopt), 1);
    std::vector<std::wstring> lines = Log(L"Talker");
    auto first = std::find(lines.begin(), lines.end(), L"20 end");
    auto open = std::find_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.rfind(L"20 folder", 0) == 0; });
    ASSERT_TRUE(open != lines.end() && first != lines.end());
    // Takes the lines strictly between the start and the end of the run, leaving out the start
    // calls before and the poll after.
    std::vector<std::wstring> answers(open + 1, first);
    // Compared as a whole, so a missing, additional or moved answer fails too. The first line is
    // built at run time because it depends on the language in use.
    std::vector<std::wstring> expected = {
        L"m1 " + std::to_wstring(LanguageCodePage()),
        L"m2 0",
        L"m3p C:\\sel\\file.txt",  // only the record's length is read: "|tail" stays out
        L"m3i abcdefg",             // inline: at most 7 characters whatever the length says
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
    EXPECT_EQ(answers, expected);
    // The helper is a separate process, so its file may appear well after the answer that reported
    // the start. The wait pumps messages and gives up after ten seconds.
    EXPECT_TRUE(test::PumpUntil([&] { return test::FileExists(touched); }, 10000)) << "sub-code 4 started nothing";
    EXPECT_EQ(HandleToolMessage(99, 0), -1);
}

TEST_F(ToolHostGuiTest, AToolMessageNotSentByTheUiThreadGetsMinusOne)
{
    // A known value to start from, so that any message which gets through shows as a change.
    SetCommandVariable(kVarSelect, L"before");
    // Whichever loop takes a posted one hands on nothing.
    ASSERT_TRUE(::PostMessageW(window, WM_ZRX_TOOL, kToolMessageSelect, reinterpret_cast<LPARAM>(L"posted")));
    MSG posted{};
    // Taken out and dispatched on the UI thread itself, so it is the posting that makes the
    // message ineffective here, not the thread.
    ASSERT_TRUE(::PeekMessageW(&posted, window, 0, 0, PM_REMOVE));
    ::DispatchMessageW(&posted);
    EXPECT_EQ(CommandVariableValue(kVarSelect), L"before");

    LRESULT answer = 0;
    bool done = false;
    std::thread sender([&] {
        // Stays 0 if the send times out, which then fails against the expected -1.
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(window, WM_ZRX_TOOL, kToolMessageSelect, reinterpret_cast<LPARAM>(L"other thread"),
                              SMTO_BLOCK, 5000, &result);
        answer = static_cast<LRESULT>(result);
        done = true;
    });
    // A message sent from another thread is delivered only while this thread looks at its queue,
    // so joining at once would hold both until the timeout. The wait of 6000 is longer than the
    // sender's 5000, so the sender is through before the join.
    test::PumpUntil([&] { return done; }, 6000);
    sender.join();
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(CommandVariableValue(kVarSelect), L"before");

    // A send from the window's own thread calls the window procedure directly and is accepted with
    // 0.
    EXPECT_EQ(::SendMessageW(window, WM_ZRX_TOOL, kToolMessageSelect, reinterpret_cast<LPARAM>(L"sent")), 0);
    EXPECT_EQ(CommandVariableValue(kVarSelect), L"sent");
}

TEST_F(ToolHostGuiTest, TheMenuPassesTheFocusedEntryOnlyFromTheFileList)
{
    std::wstring folder = Prepare(L"Echo", {{L"EXECUTE", L"path", L"TestTool.dll"},
                                            {L"EXECUTE", L"cmdline", L"%%SELECT%%|%%PATHDIR%%|%%THIS%%"}});
    LoadTools(toolFolder);
    ToolRecord& record = Record(L"Echo");
    // No tool list has been applied, so the command number is given by hand for RunToolCommand to
    // find.
    record.commandId = kFirstToolCommand;
    // Plain edit fields serve as the tree and the file list, since all the test needs is two child
    // windows that can take the focus.
    HWND tree = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window, nullptr, nullptr, nullptr);
    HWND list = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, window, nullptr, nullptr, nullptr);
    ToolHostLinks().fileListHasFocus = [list] { return ::GetFocus() == list; };
    // The three variables show where each value comes from. %%PATHDIR%% is the current folder from
    // the link. %%THIS%% is the folder passed in, or the tool's own folder when none is passed.
    // %%SELECT%% stays empty for a menu command while the tree has the focus.
    struct Case {
        HWND focus;
        bool menu;
        std::wstring params;
    } cases[] = {
        {tree, true, L"|C:\\root\\|C:\\work\\"},
        {list, true, L"C:\\dir\\a.txt|C:\\root\\|C:\\work\\"},
        {tree, false, L"C:\\dir\\a.txt|C:\\root\\|" + folder},  // a key takes the entry from anywhere
    };
    for (const Case& c : cases) {
        ::SetFocus(c.focus);
        int result = c.menu ? RunToolCommand(kFirstToolCommand, std::wstring(L"C:\\work\\"), std::nullopt)
                            : RunTool(record, std::nullopt, std::nullopt);
        EXPECT_EQ(result, 1);
        std::vector<std::wstring> lines = Log(L"Echo");
        // Searches from the end, because the log still holds the runs of the earlier cases.
        auto open = std::find_if(lines.rbegin(), lines.rend(), [](const std::wstring& l) { return l.rfind(L"20 folder", 0) == 0; });
        ASSERT_NE(open, lines.rend());
        // 8 is the length of " params=", so the comparison begins right behind it.
        EXPECT_EQ(open->substr(open->find(L" params=") + 8), c.params);
    }
    // No tool has this command number, so nothing runs and the answer is 0.
    EXPECT_EQ(RunToolCommand(kFirstToolCommand + 31, std::nullopt, std::nullopt), 0);
}

// The timer procedure is a plain function that cannot capture, so it reports through these two
// variables.
bool g_loadedDuringReload = false;
bool g_reloadAsked = false;

// Runs inside the tool's call, when the tool pumps messages. It stops its timer so that it asks
// once, requests the reload, and notes whether the module is still there directly afterwards,
// which means that the reload was put off.
void CALLBACK ReloadFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ReloadTools();
    g_reloadAsked = true;
    g_loadedDuringReload = Tools().count == 1 && Tools().records[0].module != nullptr;
}

TEST_F(ToolHostGuiTest, AReloadWaitsForTheRunningCall)
{
    std::wstring folder = Prepare(L"Pumper", {{L"EXECUTE", L"path", L"TestTool.dll"}, {L"EXECUTE", L"cmdline", L"pump 800"}});
    LoadTools(toolFolder);
    // The timer is due after 100 milliseconds, well within the 800 given to the tool, so the
    // reload is asked for in the middle of the call.
    g_loadedDuringReload = g_reloadAsked = false;
    ::SetTimer(nullptr, 0, 100, ReloadFromTimer);
    EXPECT_EQ(RunTool(Record(L"Pumper"), std::nullopt, std::nullopt), 1);
    EXPECT_TRUE(g_reloadAsked);
    EXPECT_TRUE(g_loadedDuringReload) << "the DLL was unloaded inside its own call";
    std::vector<std::wstring> lines = Log(L"Pumper");
    auto end = std::find(lines.begin(), lines.end(), L"20 end");
    auto unload = std::find(lines.begin(), lines.end(), L"12");
    ASSERT_NE(unload, lines.end());
    // The unload call has to come after the end of the run. By the time RunTool returns, the
    // postponed reload is done: the tool is listed again, but its DLL is no longer loaded.
    EXPECT_LT(end, unload);
    EXPECT_EQ(Tools().count, 1);
    EXPECT_EQ(Tools().records[0].module, nullptr);
    EXPECT_EQ(::GetModuleHandleW((folder + L"TestTool.dll").c_str()), nullptr);
}

TEST_F(ToolHostGuiTest, KeysGoToLoadedToolsThenToTheToolsOwnKeys)
{
    // Keeper takes key 8, the backspace key, once it is loaded. Runner has F5 (0x74) and that same
    // backspace as its own keys, and Broken has F6 (0x75) but no DLL to run.
    Prepare(L"Keeper", {{L"EXECUTE", L"path", L"Keeper.dll"}, {L"APPLICATION", L"shortcutlevel", L"1"}, {L"TEST", L"key", L"8"}},
            L"Keeper.dll");
    Prepare(L"Runner", {{L"EXECUTE", L"path", L"Runner.dll"},
                        {L"APPLICATION", L"shortcutlevel", L"2"},
                        {L"EXECUTE", L"shortcutkey", L"0x00000074,0x00000008"}},
            L"Runner.dll");
    Prepare(L"Broken", {{L"EXECUTE", L"path", L"Missing.dll"},
                        {L"APPLICATION", L"shortcutlevel", L"3"},
                        {L"EXECUTE", L"shortcutkey", L"0x00000075"}},
            L"");
    LoadTools(toolFolder);
    // Keeper alone is loaded at first, so it is the one tool that can be asked about a key before
    // the tools' own keys are tried.
    ASSERT_EQ(LoadToolModule(Record(L"Keeper")), 1);
    int programKeys = 0;
    // Counts the keys that reach the program and takes each of them, so every later dispatch
    // answers 1 whoever handled it. The counts tell who did.
    ProgramShortcutStage() = [&](uint16_t, uint16_t) { return ++programKeys, true; };

    // Keeper takes the backspace, so it reaches neither Runner, which has the same key, nor the
    // program.
    EXPECT_EQ(DispatchShortcutKey(VK_BACK, 0), 1);
    EXPECT_EQ(Count(Log(L"Keeper"), L"31 0 8"), 1u);
    EXPECT_TRUE(Log(L"Runner").empty()) << "a consumed key reached a tool's own key";
    EXPECT_EQ(programKeys, 0);

    // Keeper is asked first, with 116 for 0x74, and declines. Runner's own key then loads and runs
    // it, and the program is not asked.
    EXPECT_EQ(DispatchShortcutKey(VK_F5, 0), 1);
    EXPECT_EQ(Count(Log(L"Keeper"), L"31 0 116"), 1u);
    EXPECT_EQ(Count(Log(L"Runner"), L"20 end"), 1u);
    EXPECT_EQ(programKeys, 0);

    EXPECT_EQ(DispatchShortcutKey(VK_F6, 0), 1);  // Broken cannot run: the key goes on
    EXPECT_EQ(programKeys, 1);
    // The modifiers must match too: Ctrl with F5 is not Runner's key, so it goes on to the program
    // and the count of Runner's runs stays at 1.
    EXPECT_EQ(DispatchShortcutKey(VK_F5, kKeyCtrl), 1);
    EXPECT_EQ(programKeys, 2);
    EXPECT_EQ(Count(Log(L"Runner"), L"20 end"), 1u);
    ProgramShortcutStage() = nullptr;
    // With no program stage and no tool that wants F7, nobody takes the key and the answer is 0.
    EXPECT_EQ(DispatchShortcutKey(VK_F7, 0), 0);
}

TEST_F(ToolHostGuiTest, ADriveThatGoesAwayIsAnnouncedToLoadedTools)
{
    Prepare(L"Player", {{L"EXECUTE", L"path", L"TestTool.dll"}});
    Prepare(L"Idle", {{L"EXECUTE", L"path", L"Idle.dll"}}, L"Idle.dll");
    LoadTools(toolFolder);
    // Idle is left unloaded on purpose: its empty log below shows that the notice does not load a
    // tool just to tell it.
    ASSERT_EQ(LoadToolModule(Record(L"Player")), 1);
    NotifyToolsDeviceRemoval(L"E:\\");
    EXPECT_EQ(Log(L"Player").back(), L"34 E:\\");
    EXPECT_TRUE(Log(L"Idle").empty());
}

TEST_F(ToolHostGuiTest, AProgramToolStartsThroughTheShell)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring touched = dir / L"program-tool.txt";
    // The tool is this test program itself, started as the touch helper, with the selected path as
    // the file to write.
    Prepare(L"Program", {{L"EXECUTE", L"path", self}, {L"EXECUTE", L"cmdline", L"--zrx-helper=touch %%SELECT%%"}}, L"");
    LoadTools(toolFolder);
    EXPECT_EQ(RunTool(Record(L"Program"), std::nullopt, touched), 1);
    EXPECT_TRUE(test::PumpUntil([&] { return test::FileExists(touched); }, 10000));
    // A text file is neither a tool DLL nor a program, and none is made in the folder, so the run
    // must answer 0. The tools are read again to pick up the new folder.
    Prepare(L"Document", {{L"EXECUTE", L"path", L"notes.txt"}}, L"");
    LoadTools(toolFolder);
    EXPECT_EQ(RunTool(Record(L"Document"), std::nullopt, std::nullopt), 0);
}

TEST_F(ToolHostGuiTest, TheListPlacesTenToolsOnTheBarAndInTheToolMenu)
{
    HWND bar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST |
                                 CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, 400, 24, window, nullptr, nullptr, nullptr);
    ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 32);
    // The tools below ask for icon 1, so the list needs more than one image.
    for (int i = 0; i < 3; ++i)
        ImageList_ReplaceIcon(images, -1, ::LoadIconW(nullptr, IDI_APPLICATION));
    ::SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // The tool menu is looked up at position 4, so five popups are needed to reach it.
    HMENU menu = ::CreateMenu();
    for (int i = 0; i < 5; ++i)
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), L"Popup");
    ToolPlaceLinks() = ToolPlaces{[bar] { return bar; }, [menu] { return menu; }, [] { return HWND(nullptr); }};

    // The list opens with a name in other letter case and an unknown one, and the loop adds Tool03
    // a second time. Tool03 therefore comes first, the unknown name and the repeat take no place,
    // and Tool09 gets the tenth and last place, leaving out Tool10 and Tool11.
    std::string list = "tool03\r\nUnknown\r\n";
    for (int i = 0; i < 12; ++i) {
        wchar_t name[8];
        // Six letters and the terminating null fit into the eight places.
        swprintf(name, 8, L"Tool%02d", i);
        Prepare(name, {{L"EXECUTE", L"path", L"x.dll"}, {L"APPLICATION", L"tips", L"Tip" + std::to_wstring(i)},
                       {L"APPLICATION", L"icon", L"1"}}, L"");
        list += test::Narrow(name) + "\r\n";
    }
    ASSERT_TRUE(test::WriteFileBytes(toolFolder + L"UseTool.list", list));
    LoadTools(toolFolder);
    // The list gives places to records that are already there, so it is applied after LoadTools.
    ApplyToolList(toolFolder + L"UseTool.list");

    EXPECT_EQ(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 10);
    HMENU tools = ::GetSubMenu(menu, 4);
    EXPECT_EQ(::GetMenuItemCount(tools), 10);
    EXPECT_EQ(Record(L"Tool03").commandId, kFirstToolCommand);
    EXPECT_EQ(Record(L"Tool00").commandId, kFirstToolCommand + 1);
    EXPECT_EQ(Record(L"Tool09").commandId, kFirstToolCommand + 9);
    EXPECT_EQ(Record(L"Tool10").commandId, 0u);
    EXPECT_EQ(Record(L"Tool11").commandId, 0u);
    wchar_t text[64] = {};
    ::GetMenuStringW(tools, kFirstToolCommand, text, 64, MF_BYCOMMAND);
    // The digit behind the & is the place in the menu, counted from 0, and not the number in the
    // tool's name.
    EXPECT_STREQ(text, L"Tip3(&0)");
    ::GetMenuStringW(tools, kFirstToolCommand + 9, text, 64, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Tip9(&9)");
    MENUITEMINFOW item{sizeof item};
    item.fMask = MIIM_BITMAP;
    ASSERT_TRUE(::GetMenuItemInfoW(tools, kFirstToolCommand, FALSE, &item));
    EXPECT_NE(item.hbmpItem, nullptr);

    // Done while the bar and the menu still exist, so that the emptied places can be looked at.
    UnloadTools(true);
    EXPECT_EQ(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 0);
    EXPECT_EQ(::GetMenuItemCount(tools), 0);
    EXPECT_EQ(ToolByCommand(kFirstToolCommand), nullptr);
    // The links hold these handles, and TearDown unloads the tools once more, so they are dropped
    // before the menu and the bar are destroyed.
    ResetToolPlaceLinks();
    ::DestroyMenu(menu);
    ::DestroyWindow(bar);
    // A toolbar does not destroy its image list, so the list is freed here, after the bar that
    // used it.
    ImageList_Destroy(images);
}

} // namespace
} // namespace zrx
