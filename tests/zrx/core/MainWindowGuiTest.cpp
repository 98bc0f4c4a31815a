// The main window created inside the test process (without the program's resources: no menu).
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"
#include "zrx/core/Startup.h"
#include "zrx/core/StatusBar.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace zrx {
namespace {

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;  // the destroyed window's quit: not ours to end on
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms)
{
    ULONGLONG end = ::GetTickCount64() + ms;
    while (::GetTickCount64() < end) {
        Pump();
        ::Sleep(10);
    }
}

class MainWindowGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        AppState& app = App();
        app.instance = ::GetModuleHandleW(nullptr);
        app.paths = MakeProgramPaths(dir.path() + L"ZRX.exe");
        app.instanceSettings = dir / L"App1.ini";
        ReadSettings(app.paths.globalSettings, app.instanceSettings, 6);
        CreateLocks();
        UnblockBackgroundThreads();
        static bool registered = RegisterMainWindowClass(app.instance, L"ZRXTESTCLASS1");
        ASSERT_TRUE(registered);
        window = CreateMainWindow(app.instance, L"ZRXTESTCLASS1", L"Zorix", {20, 20, 900, 600});
        ASSERT_NE(window, nullptr);
        ::ShowWindow(window, SW_SHOW);
        ::UpdateWindow(window);
    }
    void TearDown() override
    {
        if (::IsWindow(window))
            ::DestroyWindow(window);
        Pump();
        SetFileUpdateBody(nullptr);
        SetMonitorBody(nullptr);
        LoopHooks().fileIdle = {};
        CloseLocks();
    }
    bool IniWritten() { return test::FileExists(App().instanceSettings); }
    // The end of startup: panes shown, the start folder opened; a close no longer waits.
    void FinishStartup()
    {
        ShowMainWindowContents(window);
        OpenStartFolder(window);
    }

    test::TempDir dir{L"mainwindow"};
    HWND window = nullptr;
};

TEST_F(MainWindowGuiTest, StatusBarHasFivePartsWithTheirRightEdges)
{
    ShowMainWindowContents(window);
    HWND status = MainStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(status), 900);
    int edges[8] = {};
    ASSERT_EQ(::SendMessageW(status, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 5);
    EXPECT_EQ(std::vector<int>(edges, edges + 5), (std::vector<int>{300, 500, 1000, 1100, 1200}));
    // Every part is drawn by the window.
    for (WPARAM part = 0; part < 5; ++part)
        EXPECT_TRUE(HIWORD(::SendMessageW(status, SB_GETTEXTLENGTHW, part, 0)) & SBT_OWNERDRAW) << part;

    // The panes sit between the bars, status bar at the bottom.
    RECT client{}, bar{}, panes{};
    ::GetClientRect(window, &client);
    ::GetWindowRect(status, &bar);
    ::GetWindowRect(MainPaneContainer(), &panes);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bar), 2);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&panes), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(panes.left, 1);
    EXPECT_EQ(panes.right, client.right - 1);
    EXPECT_EQ(panes.bottom, bar.top);

    SetStatusCounts(3, 12);
    SetStatusAttributes(0x21);
    EXPECT_EQ(StatusPartText(1), L"3  12  ");
    EXPECT_EQ(StatusPartText(3), L"RA");
    PumpFor(200);
    test::SaveScreenshot(L"mainwindow-inprocess");
}

TEST_F(MainWindowGuiTest, ClosingStopsTheThreadsQuicklyBeforeTheSettingsAreWritten)
{
    FinishStartup();
    std::atomic<int> endedAfterWrite{0}, ended{0};
    std::atomic<ULONGLONG> lastEnd{0};
    SetFileUpdateBody([&](std::atomic<LONG>& stop) {
        while (!stop.exchange(0))
            ::Sleep(5);
        ++ended;
        lastEnd = ::GetTickCount64();
        endedAfterWrite += IniWritten();
    });
    SetMonitorBody([&](std::atomic<LONG>& stop, std::vector<BYTE>&) {
        while (!stop.exchange(0))
            ::Sleep(5);
        ++ended;
        lastEnd = ::GetTickCount64();
        endedAfterWrite += IniWritten();
    });
    // The main loop notes at every turn whether the settings are already written.
    std::atomic<ULONGLONG> lastTurn{0};
    std::atomic<int> turnsAfterWrite{0};
    LoopHooks().fileIdle.hasWork = [&] {
        lastTurn = ::GetTickCount64();
        turnsAfterWrite += IniWritten();
        return false;
    };
    LoopHooks().fileIdle.step = [] { return false; };
    ASSERT_EQ(StartBackgroundThreads(), 3);
    PumpFor(300);
    ASSERT_FALSE(IniWritten());

    // Counted from the start of the destroy handler: without a window manager Wine spends about
    // two seconds hiding a top-level window before the handler runs.
    std::atomic<ULONGLONG> start{0};
    WindowHooks().stopMonitoring = [&] { start = ::GetTickCount64(); };
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    WindowHooks().stopMonitoring = nullptr;
    EXPECT_FALSE(::IsWindow(window));
    // Signed: a time before the start must show as such, not wrap round to a huge one.
    auto sinceStart = [&](ULONGLONG time) { return static_cast<LONGLONG>(time) - static_cast<LONGLONG>(start.load()); };
    // The other two ended while the window was being destroyed, quickly; the main loop ends
    // within one turn of its last one.
    EXPECT_GE(sinceStart(lastEnd), 0);
    EXPECT_LT(sinceStart(lastEnd), 1000);
    EXPECT_LT(sinceStart(lastTurn) + static_cast<LONGLONG>(kInactiveTurnMs), 1000);
    EXPECT_EQ(RunningBackgroundThreads(), 0);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(endedAfterWrite, 0);
    EXPECT_EQ(turnsAfterWrite, 0);
    EXPECT_TRUE(IniWritten());
    // The threads stay down even if startup still tries to start them.
    EXPECT_EQ(StartBackgroundThreads(), 0);
}

TEST_F(MainWindowGuiTest, CloseDuringAPumpingOperationWaitsForItsEnd)
{
    FinishStartup();
    std::atomic<LONG> abort{0};
    {
        PumpingOperation listing(&abort);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        for (int step = 0; step < 20 && !abort; ++step)
            PumpFor(10);  // the operation keeps pumping between its steps
        EXPECT_EQ(abort.load(), 1);
        EXPECT_TRUE(::IsWindow(window));
    }
    PumpFor(50);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(MainWindowGuiTest, CloseDuringStartupWaitsUntilTheStartFolderIsOpen)
{
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    PumpFor(50);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(MainWindowShowsStartupScreen());
    ShowMainWindowContents(window);
    PumpFor(50);
    EXPECT_TRUE(::IsWindow(window)) << "the start folder is still to be opened";

    // Selecting the first root and opening the start folder pump messages too.
    bool openedInALivingWindow = false;
    WindowHooks().openStartFolder = [&](HWND main) {
        PumpFor(50);
        openedInALivingWindow = main == window && ::IsWindow(main);
    };
    OpenStartFolder(window);
    WindowHooks().openStartFolder = nullptr;
    EXPECT_TRUE(openedInALivingWindow);
    PumpFor(50);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(StartBackgroundThreads(), 0);
}

TEST_F(MainWindowGuiTest, MaximisedCloseKeepsThePreviousPlacementButWritesTheViewValues)
{
    ShowMainWindowContents(window);
    ::ShowWindow(window, SW_MAXIMIZE);
    ::DestroyWindow(window);
    EXPECT_FALSE(IniWritten());
    wchar_t value[32] = {};
    ::GetPrivateProfileStringW(L"FILE", L"viewitem", L"", value, 32, App().paths.globalSettings.c_str());
    EXPECT_STREQ(value, L"0x0000000F");
}

TEST_F(MainWindowGuiTest, SystemShutdownSavesLikeAClose)
{
    FinishStartup();
    ::SendMessageW(window, WM_ENDSESSION, FALSE, 0);  // cancelled shutdown: nothing happens
    EXPECT_TRUE(::IsWindow(window));
    ::SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(IniWritten());
}

TEST_F(MainWindowGuiTest, ShutdownDuringALongOperationWritesWithoutDestroying)
{
    ShowMainWindowContents(window);
    {
        PumpingOperation copying;
        // The system ends the process once this returns: what a close would write is written now.
        ::SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_TRUE(IniWritten());
        wchar_t value[32] = {};
        ::GetPrivateProfileStringW(L"FILE", L"viewtype", L"", value, 32, App().paths.globalSettings.c_str());
        EXPECT_STREQ(value, L"0x20000006");
        ::GetPrivateProfileStringW(L"WINDOW", L"xsize", L"", value, 32, App().instanceSettings.c_str());
        EXPECT_STREQ(value, L"900");
    }
    PumpFor(50);
    EXPECT_TRUE(::IsWindow(window));  // a shutdown is no close request
}

TEST_F(MainWindowGuiTest, ScalerDragStopsAtThirtyTwoAndRelaysTheColumns)
{
    ShowMainWindowContents(window);
    HWND scaler = PaneScaler();
    ASSERT_NE(scaler, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(scaler));  // created disabled
    ::EnableWindow(scaler, TRUE);
    std::vector<int> relaid;
    SetScalerHooks({nullptr, [&](int width) { relaid.push_back(width); }, nullptr, nullptr});
    const int marker = ScalerValue();
    ::SendMessageW(scaler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(marker + 3, 4));
    EXPECT_TRUE(ScalerDragging());
    ::SendMessageW(scaler, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 4));
    ::SendMessageW(scaler, WM_LBUTTONUP, 0, MAKELPARAM(5, 4));
    EXPECT_FALSE(ScalerDragging());
    EXPECT_EQ(ScalerValue(), 32);
    EXPECT_EQ(relaid, std::vector<int>{32});
    // A press away from the marker does not start a drag.
    ::SendMessageW(scaler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(32 + 20, 4));
    EXPECT_FALSE(ScalerDragging());
    SetScalerHooks({});
    ::DestroyWindow(window);
    // The new position is what the instance file keeps.
    wchar_t value[32] = {};
    ::GetPrivateProfileStringW(L"WINDOW", L"scaler", L"", value, 32, App().instanceSettings.c_str());
    EXPECT_STREQ(value, L"32");
}

int g_wheelsReceived = 0;

LRESULT CALLBACK WheelPaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL)
        ++g_wheelsReceived;
    return ::DefWindowProcW(window, message, wParam, lParam);  // passes the wheel to the parent
}

TEST_F(MainWindowGuiTest, WheelHandedBackByAPaneIsForwardedOnlyOnce)
{
    ShowMainWindowContents(window);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WheelPaneProc;
    wc.hInstance = App().instance;
    wc.lpszClassName = L"ZRX_TEST_WHEEL_PANE";
    static bool registered = ::RegisterClassW(&wc) != 0;
    ASSERT_TRUE(registered);
    HWND pane = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 100, 100, 200, 200, window, nullptr,
                                  App().instance, nullptr);
    ASSERT_NE(pane, nullptr);
    ::SetWindowPos(pane, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LoopHooks().fileList.window = [pane] { return pane; };
    POINT point{150, 150};
    ::ClientToScreen(window, &point);
    ASSERT_EQ(::WindowFromPoint(point), pane);
    g_wheelsReceived = 0;
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(point.x, point.y));
    EXPECT_EQ(g_wheelsReceived, 1);
    LoopHooks().fileList.window = nullptr;
}

} // namespace
} // namespace zrx
