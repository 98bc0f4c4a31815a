// The main window created inside the test process (without the program's resources: no menu).
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Panes.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"
#include "zrx/core/Startup.h"
#include "zrx/core/StatusBar.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/options/ColorSets.h"
#include "zrx/options/ColorTable.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

namespace zrx {
namespace {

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
        RegisterPanes();
        window = CreateMainWindow(app.instance, L"ZRXTESTCLASS1", L"Zorix", {20, 20, 900, 600});
        ASSERT_NE(window, nullptr);
        ::ShowWindow(window, SW_SHOW);
        ::UpdateWindow(window);
    }
    void TearDown() override
    {
        if (::IsWindow(window))
            ::DestroyWindow(window);
        test::PumpPendingMessages();
        SetFileUpdateBody(nullptr);
        SetMonitorBody(nullptr);
        LoopHooks().fileIdle = {};
        ClearPane(PaneSlot::Folder);
        ClearPane(PaneSlot::List);
        CloseLocks();
    }
    // Panes the window's container is to create, registered before the window exists.
    virtual void RegisterPanes() {}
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
    test::PumpFor(200);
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
    test::PumpFor(300);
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
            test::PumpFor(10);  // the operation keeps pumping between its steps
        EXPECT_EQ(abort.load(), 1);
        EXPECT_TRUE(::IsWindow(window));
    }
    test::PumpFor(50);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(MainWindowGuiTest, CloseDuringStartupWaitsUntilTheStartFolderIsOpen)
{
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    test::PumpFor(50);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(MainWindowShowsStartupScreen());
    ShowMainWindowContents(window);
    test::PumpFor(50);
    EXPECT_TRUE(::IsWindow(window)) << "the start folder is still to be opened";

    // Selecting the first root and opening the start folder pump messages too.
    bool openedInALivingWindow = false;
    WindowHooks().openStartFolder = [&](HWND main) {
        test::PumpFor(50);
        openedInALivingWindow = main == window && ::IsWindow(main);
    };
    OpenStartFolder(window);
    WindowHooks().openStartFolder = nullptr;
    EXPECT_TRUE(openedInALivingWindow);
    test::PumpFor(50);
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
    test::PumpFor(50);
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
    int relay = AddScalerMovedHook([&](int width) { relaid.push_back(width); });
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
    RemoveScalerMovedHook(relay);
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
    SetPaneWindows(PaneSlot::List, pane, pane);
    POINT point{150, 150};
    ::ClientToScreen(window, &point);
    ASSERT_EQ(::WindowFromPoint(point), pane);
    g_wheelsReceived = 0;
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(point.x, point.y));
    EXPECT_EQ(g_wheelsReceived, 1);
}

// Two panes as the features will make them: a folder frame around an inner tree, and a list
// view that is its own frame. Each hook keeps a trace of what reached it.
class PaneContainerGuiTest : public MainWindowGuiTest {
protected:
    void RegisterPanes() override
    {
        PaneRecord folder;
        folder.create = [this](HWND container) {
            HWND frame = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, container, nullptr,
                                           App().instance, nullptr);
            tree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 400, frame, nullptr,
                                     App().instance, nullptr);
            SetPaneWindows(PaneSlot::Folder, frame, tree);
        };
        folder.messages = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            folderMessages.push_back(message);
            return std::nullopt;
        };
        ASSERT_TRUE(RegisterPane(PaneSlot::Folder, std::move(folder)));

        PaneRecord list;
        list.create = [this](HWND container) {
            this->list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_LIST, 0, 0, 10, 10,
                                           container, reinterpret_cast<HMENU>(10002), App().instance, nullptr);
            SetPaneWindows(PaneSlot::List, this->list, this->list);
        };
        list.messages = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            listMessages.push_back(message);
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
                auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
                drawStages.push_back(draw->nmcd.dwDrawStage);
                return draw->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
            }
            if (message == WM_DROPFILES)
                return 0;
            return std::nullopt;
        };
        ASSERT_TRUE(RegisterPane(PaneSlot::List, std::move(list)));
    }
    bool Saw(const std::vector<UINT>& messages, UINT message)
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    HWND tree = nullptr, list = nullptr;
    std::vector<UINT> folderMessages, listMessages;
    std::vector<DWORD> drawStages;
};

TEST_F(PaneContainerGuiTest, PanesAreCreatedLaidOutAndGetTheirOwnMessages)
{
    ShowMainWindowContents(window);
    HWND container = MainPaneContainer();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(::GetParent(list), container);
    RECT rect{};
    ::GetWindowRect(list, &rect);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, PaneSeparator() + 1);
    EXPECT_EQ(rect.top, 9);

    // The list's custom draw reaches the list pane, and its answer reaches the list: after
    // CDRF_NOTIFYITEMDRAW the list asks again for its item.
    LVITEMW item{LVIF_TEXT};
    item.pszText = const_cast<wchar_t*>(L"entry");
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ::InvalidateRect(list, nullptr, TRUE);
    ::UpdateWindow(list);
    EXPECT_TRUE(std::find(drawStages.begin(), drawStages.end(), CDDS_PREPAINT) != drawStages.end());
    EXPECT_TRUE(std::find(drawStages.begin(), drawStages.end(), CDDS_ITEMPREPAINT) != drawStages.end());
    EXPECT_FALSE(Saw(folderMessages, WM_NOTIFY));

    // Messages without a source window are offered to the panes in turn.
    EXPECT_EQ(::SendMessageW(container, WM_DROPFILES, 0, 0), 0);
    EXPECT_TRUE(Saw(folderMessages, WM_DROPFILES));
    EXPECT_TRUE(Saw(listMessages, WM_DROPFILES));
    ::SetWindowPos(container, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Saw(listMessages, WM_WINDOWPOSCHANGED));
    EXPECT_TRUE(Saw(folderMessages, WM_WINDOWPOSCHANGED));
}

TEST_F(PaneContainerGuiTest, WheelOverAPanesInnerWindowReachesThePane)
{
    ShowMainWindowContents(window);
    // The tree lies inside the folder frame: the window under the pointer is the tree's child
    // of the frame, which counts as the folder pane.
    HWND frame = PaneFrame(PaneSlot::Folder);
    ::SetWindowPos(frame, HWND_TOP, 0, 0, 300, 300, SWP_NOZORDER);
    ::MoveWindow(tree, 20, 20, 200, 200, TRUE);
    WNDCLASSW plain{};
    plain.lpfnWndProc = ::DefWindowProcW;
    plain.hInstance = App().instance;
    plain.lpszClassName = L"ZRX_TEST_PLAIN";
    static bool registered = ::RegisterClassW(&plain) != 0;
    ASSERT_TRUE(registered);
    // A static control would let the pointer through to what lies below it.
    HWND inner = ::CreateWindowExW(0, plain.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, tree, nullptr,
                                   App().instance, nullptr);
    ASSERT_NE(inner, nullptr);
    POINT point{50, 50};
    ::ClientToScreen(tree, &point);
    ASSERT_EQ(::WindowFromPoint(point), inner);
    static HWND s_tree;
    static int s_wheels;
    s_tree = tree;
    s_wheels = 0;
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_MOUSEWHEEL && w == s_tree) {
                ++s_wheels;
                return 0;
            }
            return ::DefWindowProcW(w, m, wp, lp);
        })));
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(point.x, point.y));
    ::SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    EXPECT_EQ(s_wheels, 1);
}

class BarGuiTest : public MainWindowGuiTest {
protected:
    void RegisterPanes() override
    {
        // A bar puts a tool bar into a band and takes the notifications of its window.
        bandHook = WindowHooks().buildBands.Add([this](HWND rebar) {
            toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER,
                                        0, 0, 100, 24, rebar, nullptr, App().instance, nullptr);
            REBARBANDINFOW band{sizeof band};
            band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
            band.hwndChild = toolbar;
            band.cxMinChild = 100;
            band.cyMinChild = 24;
            band.wID = 801;
            ::SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
        });
        barHook = BarMessages().Add([this](HWND w) { return w == toolbar; },
                                    [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                                        if (message != WM_NOTIFY)
                                            return std::nullopt;
                                        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
                                        return 0x55;
                                    });
    }
    void TearDown() override
    {
        WindowHooks().buildBands.Remove(bandHook);
        BarMessages().Remove(barHook);
        MainWindowGuiTest::TearDown();
    }
    int bandHook = 0, barHook = 0;
    HWND toolbar = nullptr;
    std::vector<UINT> codes;
};

TEST_F(BarGuiTest, BandNotificationsReachTheirBar)
{
    ShowMainWindowContents(window);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(::GetParent(toolbar), MainRebar());
    // The rebar passes its bands' notifications up to the main window, which hands them on.
    ::InvalidateRect(toolbar, nullptr, TRUE);
    NMHDR header{toolbar, 0, static_cast<UINT>(TBN_DROPDOWN)};
    test::PumpFor(100);
    // The tool bar painted itself: its custom-draw notifications came up through the rebar.
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), static_cast<UINT>(NM_CUSTOMDRAW)) != codes.end());
    codes.clear();
    EXPECT_EQ(::SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0x55);
    EXPECT_EQ(codes, std::vector<UINT>{static_cast<UINT>(TBN_DROPDOWN)});
    // The rebar's own height change is still the main window's.
    NMHDR height{MainRebar(), 800, static_cast<UINT>(RBN_HEIGHTCHANGE)};
    EXPECT_EQ(::SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&height)), 0);
    EXPECT_EQ(codes.size(), 1u);
}

// The container and the status line in the program's own colours and pictures, as startup
// connects them, under the second colour set.
class LooksGuiTest : public MainWindowGuiTest {
protected:
    void RegisterPanes() override
    {
        std::wstring global = App().paths.globalSettings;
        ::WritePrivateProfileStringW(L"COLOR", L"colorset", L"Night", global.c_str());
        ASSERT_EQ(LoadColors(global, test::DistDir() + L"ColorSet\\"), L"Night");
        ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
        LoadFurtherImageLists();
        ConnectImagesAndColours();
    }
    void TearDown() override
    {
        MainWindowGuiTest::TearDown();
        SetStatusImages({});
        SetScalerHooks({});
        FreeImageSet();
        AppColors().Apply(DefaultColorRecord());
    }
    // The pixels a window shows on the screen.
    static COLORREF ScreenPixel(HWND window, int x, int y)
    {
        POINT point{x, y};
        ::ClientToScreen(window, &point);
        WindowDC screen(nullptr);
        return ::GetPixel(screen.get(), point.x, point.y);
    }
};

TEST_F(LooksGuiTest, PaneAreaAndStatusPartsUseTheColourSetAndTheImageLists)
{
    ShowMainWindowContents(window);
    ::MoveWindow(window, 0, 0, 1260, 600, TRUE);  // wide enough for the attribute part (1000-1100)
    SetStatusAttributes(FILE_ATTRIBUTE_READONLY);
    SetStatusCounts(3, 12);
    test::PumpFor(200);
    HWND container = MainPaneContainer();
    RECT client{};
    ::GetClientRect(container, &client);
    const COLORREF night = AppColors().Color(kColorListBack);
    ASSERT_EQ(night, RGB(24, 26, 31));
    EXPECT_EQ(ScreenPixel(container, client.right - 20, client.bottom - 20), night);
    EXPECT_EQ(ScreenPixel(container, client.right / 2, client.bottom / 2), night);

    // Status part 3 shows the read-only picture of the attribute list, part 1 the folder picture
    // of the main list: compare the drawn cells with the pictures drawn the same way.
    HWND status = MainStatusBar();
    auto expectPicture = [&](int part, HIMAGELIST list, int image) {
        RECT rect{};
        ::SendMessageW(status, SB_GETRECT, part, reinterpret_cast<LPARAM>(&rect));
        const int top = rect.top + (rect.bottom - rect.top - 16) / 2;
        WindowDC screen(nullptr);
        UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
        UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), 16, 16));
        SelectObjectScope select(memory.get(), bitmap.get());
        POINT origin{rect.left, top};
        ::ClientToScreen(status, &origin);
        // Under the picture's transparent pixels the status line's own background shows.
        POINT empty{rect.right - 3, rect.top + 3};
        ::ClientToScreen(status, &empty);
        const COLORREF background = ::GetPixel(screen.get(), empty.x, empty.y);
        RECT cell{0, 0, 16, 16};
        UniqueBrush fill(::CreateSolidBrush(background));
        ::FillRect(memory.get(), &cell, fill.get());
        ImageList_Draw(list, image, memory.get(), 0, 0, ILD_TRANSPARENT);
        int differing = 0, coloured = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                COLORREF shown = ::GetPixel(screen.get(), origin.x + x, origin.y + y);
                differing += shown != ::GetPixel(memory.get(), x, y);
                coloured += shown != background;
            }
        EXPECT_EQ(differing, 0) << "part " << part;
        EXPECT_GT(coloured, 20) << "part " << part;  // a picture, not an empty cell
    };
    expectPicture(3, AppImageLists().attribute.get(), 2);
    expectPicture(1, AppImageLists().main.get(), 25);
    test::SaveScreenshot(L"mainwindow-night");
}

} // namespace
} // namespace zrx
