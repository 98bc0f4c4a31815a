/*
 * Runs the program's main window: its class, its child bars and pane container, its layout, and
 * the passing of system events to hooks that features fill in. MainWindowProc offers a message
 * first to BarMessages, then to its own switch, then to a handler registered for that WM_USER
 * number, and lastly to DefWindowProcW. WM_CREATE fills g_state and WM_DESTROY takes it apart,
 * while layout, painting and the accessors read it in between. WM_CREATE runs inside
 * CreateMainWindow, so a buildBands hook must be registered before that call. Until
 * ShowMainWindowContents runs, WM_PAINT draws the startup screen.
 */
#include "zrx/core/MainWindow.h"

#include "common/Language.h"
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/Layout.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Panes.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/UiStateQuery.h"
#include "zrx/core/ViewToggles.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/core/WheelForwarding.h"
#include "zrx/core/res/resource.h"

#include <commctrl.h>
#include <dbt.h>
#include <memory>
#include <shlobj.h>

namespace zrx {
namespace {

// The timer's id, which WM_TIMER compares with wParam. The period in OnCreate is a separate 1000,
// in milliseconds.
constexpr UINT_PTR kToolTimer = 1000;
// 1024 + 11 = 1035, which lies in the range that MainWindowProc looks up in MainMessages, so the
// handler is whatever was registered for 1035.
constexpr UINT WM_ZRX_SHELL_CHANGE = WM_USER + 11;

// {A5DCBF10-6530-11D2-901F-00C04FB951ED} USB devices, {50DD5230-BA8A-11D1-BF5D-0000F805F530} smart-card readers.
constexpr GUID kDeviceClasses[2] = {
    {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}},
    {0x50DD5230, 0xBA8A, 0x11D1, {0xBF, 0x5D, 0x00, 0x00, 0xF8, 0x05, 0xF5, 0x30}},
};

// One set per process, because the window procedure finds it through g_state and not through the
// window. A null or zero member means that the part is missing or its registration failed, and the
// users of these members test for that.
struct WindowState {
    bool showsStartupScreen = true;
    HMENU menu = nullptr;  // owned by the window once attached
    HWND rebar = nullptr;
    HWND status = nullptr;
    HWND panes = nullptr;
    // Null when this window is the last in the clipboard viewer chain. WM_CHANGECBCHAIN keeps it
    // current.
    HWND nextClipboardViewer = nullptr;
    // Same order as kDeviceClasses.
    HDEVNOTIFY devices[2] = {};
    ULONG shellNotify = 0;
    // Set only after a successful registration, so OnDestroy removes only what was registered.
    bool rawInput = false;
    // Startup pumps messages while the window exists: a close then waits for its end.
    std::unique_ptr<PumpingOperation> startup;
};

WindowState g_state;

// Built on first use, so handlers can be registered before the window exists.
std::map<UINT, MessageHandler>& MainMessages()
{
    static std::map<UINT, MessageHandler> handlers;
    return handlers;
}

// A null window leaves the rectangle at zero and gives 0, so LayoutMainWindow can measure a
// missing bar without a test of its own.
int WindowHeight(HWND window)
{
    RECT rect{};
    if (window)
        ::GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

int WindowWidth(HWND window)
{
    RECT rect{};
    if (window)
        ::GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

// Measures the bars as they stand, lets ComputeMainLayout work out the rectangles, then moves the
// children. The measuring comes before the first move, so the three positions come from one
// consistent set of sizes.
void LayoutMainWindow(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    MainLayoutInput in;
    in.clientWidth = client.right;
    in.clientHeight = client.bottom;
    in.hasRebar = g_state.rebar != nullptr;
    in.rebarWidth = WindowWidth(g_state.rebar);
    in.rebarHeight = WindowHeight(g_state.rebar);
    in.hasStatus = g_state.status != nullptr;
    in.statusHeight = WindowHeight(g_state.status);
    MainLayout layout = ComputeMainLayout(in);
    // Resizing the rebar can make it send RBN_HEIGHTCHANGE, which enters this function again
    // through MainWindowProc.
    if (layout.moveRebar)
        ::MoveWindow(g_state.rebar, 0, 0, layout.rebar.width, layout.rebar.height, TRUE);
    if (g_state.status)
        ::MoveWindow(g_state.status, layout.status.x, layout.status.y, layout.status.width, layout.status.height, TRUE);
    if (g_state.panes)
        ::MoveWindow(g_state.panes, layout.panes.x, layout.panes.y, layout.panes.width, layout.panes.height, TRUE);
}

// The bar is created hidden and with no size. CCS_NOPARENTALIGN stops it from placing itself,
// which leaves its position to LayoutMainWindow, and ShowMainWindowContents makes it visible.
HWND CreateRebar(HWND window)
{
    HWND rebar = ::CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, L"",
                                   WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_BANDBORDERS |
                                       CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                   0, 0, 0, 0, window, nullptr, App().instance, nullptr);
    if (rebar) {
        REBARINFO info{sizeof info};
        ::SendMessageW(rebar, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
        // g_state.rebar is still null while the bands are added, so the WM_NOTIFY case ignores
        // height changes sent from here. The layout at the end of OnCreate takes the final height
        // into account.
        WindowHooks().buildBands.Call(rebar);
    }
    return rebar;
}

// Each registration may fail without stopping the others: the null handle or zero id stays in
// g_state and OnDestroy skips it.
void RegisterDevices(HWND window)
{
    for (int i = 0; i < 2; ++i) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{sizeof filter};
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kDeviceClasses[i];
        g_state.devices[i] = ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    // Allocated by the shell and owned by the caller, so it is freed once the registration call
    // has used it.
    LPITEMIDLIST desktop = nullptr;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(window, CSIDL_DESKTOP, &desktop))) {
        SHChangeNotifyEntry entry{desktop, FALSE};
        g_state.shellNotify = ::SHChangeNotifyRegister(
            window, SHCNRF_InterruptLevel | SHCNRF_ShellLevel,
            SHCNE_MEDIAINSERTED | SHCNE_MEDIAREMOVED | SHCNE_DRIVEADD | SHCNE_DRIVEREMOVED, WM_ZRX_SHELL_CHANGE, 1, &entry);
        ::CoTaskMemFree(desktop);
    }
}

void RegisterRawMouse(HWND window)
{
    UINT count = 0;
    // With a null list the call only fills in the count and returns 0 on success. Without input
    // devices nothing is registered and rawInput stays false.
    if (::GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0)
        return;
    // Usage page 1 with usage 2 is the mouse. RIDEV_INPUTSINK needs a target window and delivers
    // input in the background too, which is why OnRawInput passes on whether this window is in
    // front.
    RAWINPUTDEVICE device{1, 2, RIDEV_INPUTSINK, window};
    g_state.rawInput = ::RegisterRawInputDevices(&device, 1, sizeof device) != FALSE;
}

// Creation goes on when a child or the menu can't be made, since later code copes with null
// handles. The order matters: the state is reset before anything is stored in it, and the layout
// comes last, when the children exist.
void OnCreate(HWND window)
{
    App().mainWindow = window;
    // Starts from the defaults, so no handle of an earlier window is carried over.
    g_state = WindowState{};
    g_state.startup = std::make_unique<PumpingOperation>();
    g_state.menu = ::LoadMenuW(App().instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
    if (g_state.menu)
        TranslateMenu(g_state.menu, MenuTable());

    LoadStatusWords();
    g_state.status = CreateStatusBar(window, App().instance);
    DivideStatusBar(g_state.status);
    g_state.rebar = CreateRebar(window);
    // SaveMainWindowState reads this pair back from the same two modules when the window closes.
    SetPaneSeparator(Settings().separator);
    SetScalerValue(Settings().scaler);
    g_state.panes = CreatePaneContainer(window, App().instance);

    RegisterDevices(window);
    // A WM_DRAWCLIPBOARD that arrives before this assignment finds the handle null and is not
    // passed on.
    g_state.nextClipboardViewer = ::SetClipboardViewer(window);
    ::SetTimer(window, kToolTimer, 1000, nullptr);
    RegisterRawMouse(window);

    BindViewValues(&Settings().viewitem, &Settings().viewtype);
    RegisterCoreCommands();
    SetLockDiagnosticOwner(window, kApplicationName);
    SetMainLoopWindow(window);
    // The same test makes RouteMessage drop mouse input, so both follow one idea of being busy.
    SetBusySource(MouseInputHeld);
    LayoutMainWindow(window);
}

// Undoes OnCreate. WM_DESTROY reaches a parent before its children are destroyed, so the bars and
// panes still exist for the hooks and for saving until the loop below removes them.
void OnDestroy(HWND window)
{
    if (WindowHooks().stopMonitoring)
        WindowHooks().stopMonitoring();

    if (g_state.rawInput) {
        // RIDEV_REMOVE requires a null target window.
        RAWINPUTDEVICE device{1, 2, RIDEV_REMOVE, nullptr};
        ::RegisterRawInputDevices(&device, 1, sizeof device);
        g_state.rawInput = false;
    }
    ::KillTimer(window, kToolTimer);
    ::ChangeClipboardChain(window, g_state.nextClipboardViewer);
    if (g_state.shellNotify)
        ::SHChangeNotifyDeregister(g_state.shellNotify);
    for (HDEVNOTIFY& device : g_state.devices) {
        if (device)
            ::UnregisterDeviceNotification(device);
        device = nullptr;
    }

    // The threads go before anything they might still touch, and before the settings are written.
    StopBackgroundThreads();
    BlockBackgroundThreads();
    SetMainLoopWindow(nullptr);

    // Runs after the threads have been stopped and while the child windows still exist. Moving it
    // across either step changes what the hooks can rely on.
    WindowHooks().freeOnDestroy.Call();

    SaveMainWindowState(window);

    // Goes over pointers to the members, so each handle is cleared in g_state itself and a message
    // that comes later sees null, not a dead window.
    for (HWND* child : {&g_state.rebar, &g_state.panes, &g_state.status}) {
        if (*child)
            ::DestroyWindow(*child);
        *child = nullptr;
    }
    SetLockDiagnosticOwner(nullptr, nullptr);
    App().mainWindow = nullptr;
    ::PostQuitMessage(0);
}

void OnWheel(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A pane that leaves the wheel to the default handling hands it back up to this window:
    // forward it once, never round in a circle.
    static bool forwarding = false;
    // The nested call returns here and MainWindowProc answers 0, which ends the round trip.
    if (forwarding)
        return;
    // Screen coordinates are signed 16-bit values: 0xFFF6 must become -10, on a monitor left of
    // the primary one, and not 65526.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    HWND target = WheelTarget(::WindowFromPoint(point));
    if (!target)
        return;
    // SendMessageW returns only after the target has handled the message, so the flag covers the
    // whole forwarding.
    forwarding = true;
    ::SendMessageW(target, message, wParam, lParam);
    forwarding = false;
}

void OnRawInput(HWND window, LPARAM lParam)
{
    RAWINPUT input{};
    UINT size = sizeof input;
    if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
            static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEMOUSE)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // The wheel data is repacked as an ordinary WM_MOUSEWHEEL to this same window, so it takes the
    // path through OnWheel, which chooses the target pane.
    if (RawWheelApplies(::GetForegroundWindow() == window, input.data.mouse.usButtonFlags, Settings().inteliscroll != 0,
                        cursor, rect))
        ::SendMessageW(window, WM_MOUSEWHEEL, RawWheelWParam(input.data.mouse.usButtonData), RawWheelLParam(cursor));
}

// The network drives are refreshed for every device event, but deviceChanged hears only of
// arrivals and completed removals. TRUE also grants a request to remove a device.
LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam)
{
    WaitCursorScope wait;
    if (WindowHooks().refreshNetworkDrives)
        WindowHooks().refreshNetworkDrives();
    if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)
        WindowHooks().deviceChanged.Call(wParam, lParam);
    return TRUE;
}

} // namespace

MainWindowHooks& WindowHooks()
{
    static MainWindowHooks hooks;
    return hooks;
}

// try_emplace leaves an existing entry untouched, so the first handler stays in force when a
// second one is refused.
bool RegisterMainMessage(UINT message, MessageHandler handler)
{
    return MainMessages().try_emplace(message, std::move(handler)).second;
}

// MainWindowProc calls the stored handler in place, without a copy, so a handler must not
// unregister its own message while it runs.
void UnregisterMainMessage(UINT message) { MainMessages().erase(message); }

ChildMessageRouter& BarMessages()
{
    static ChildMessageRouter router;
    return router;
}

bool MainWindowShowsStartupScreen() { return g_state.showsStartupScreen; }

void SaveMainWindowState(HWND window)
{
    Settings().separator = PaneSeparator();
    Settings().scaler = ScalerValue();
    // Comes before the placement test, so the view values are written even when the window is
    // maximised or minimised.
    WriteViewValues(Settings());
    // A maximised or minimised close keeps the previous run's placement.
    if (!::IsZoomed(window) && !::IsIconic(window))
        SaveWindowPlacement(window, App().instanceSettings, Settings().separator, Settings().scaler);
}

void ShowMainWindowContents(HWND window)
{
    // Cleared first, so a WM_PAINT from here on no longer draws the startup screen. The final
    // invalidation erases what was already drawn.
    g_state.showsStartupScreen = false;
    for (HWND child : {g_state.rebar, g_state.panes, g_state.status})
        if (child)
            ::ShowWindow(child, SW_SHOW);
    LayoutMainWindow(window);
    ::InvalidateRect(window, nullptr, TRUE);
}

void EndStartupCloseDeferral()
{
    // From here on nothing of startup is left that a close could pull away.
    g_state.startup.reset();
}

void AttachMainMenu(HWND window)
{
    // A second call does nothing, because the window then has a menu.
    if (!g_state.menu || ::GetMenu(window))
        return;
    // Checks and greying are done before SetMenu, so the bar first appears in its proper state.
    SetViewMenuChecks(g_state.menu);
    GreyUnhandledCommands(g_state.menu);
    ::SetMenu(window, g_state.menu);
    UpdateCommandStates(std::nullopt);
}

HMENU MainMenu() { return g_state.menu; }
HWND MainStatusBar() { return g_state.status; }
HWND MainPaneContainer() { return g_state.panes; }
HWND MainRebar() { return g_state.rebar; }

bool RegisterMainWindowClass(HINSTANCE instance, const std::wstring& className)
{
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    // LR_SHARED leaves the icons to the system, so they must not be destroyed here.
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON, 32, 32, LR_SHARED));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON, 16, 16, LR_SHARED));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush only when 1 is added to its index.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
    // Also false when the class name is already registered in this process.
    return ::RegisterClassExW(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, const std::wstring& className, const std::wstring& title,
                      const WindowPlacementValues& placement)
{
    return ::CreateWindowExW(0, className.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, placement.x,
                             placement.y, placement.width, placement.height, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message without a source child gives no answer here. A menu's WM_COMMAND, for example, has
    // a null lParam and goes on to RouteCommand below.
    if (std::optional<LRESULT> answer = BarMessages().RouteFromSource(window, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_SIZE:
        // A minimised window has an empty client area, so the children keep their last layout.
        if (wParam != SIZE_MINIMIZED)
            LayoutMainWindow(window);
        return 0;
    case WM_ACTIVATE:
        SetMainWindowActive(LOWORD(wParam) != WA_INACTIVE);
        return ::DefWindowProcW(window, message, wParam, lParam);
    case WM_SETFOCUS:
        if (HWND busy = App().busyWindow.load())
            ::SetFocus(busy);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Needed even when nothing is drawn: BeginPaint validates the region, and without it
        // WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(window, &ps);
        if (g_state.showsStartupScreen)
            PaintStartupScreen(window, dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        RequestMainWindowClose(window);
        return 0;
    case WM_ENDSESSION:
        // The system ends the process after this returns: save through the normal destroy, or,
        // while a long operation still uses the window, save without destroying it.
        if (wParam) {
            if (!PumpingOperationRunning())
                ::DestroyWindow(window);
            else
                SaveMainWindowState(window);
        }
        return 0;
    case WM_SETCURSOR:
        if (ApplyWaitCursor())
            return TRUE;
        break;
    case WM_DRAWITEM:
        if (wParam == kStatusBarId) {
            DrawStatusPart(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // The rebar has gained or lost height, so the panes below must move.
        if (header && header->hwndFrom == g_state.rebar && header->code == RBN_HEIGHTCHANGE) {
            LayoutMainWindow(window);
            return 0;
        }
        break;
    }
    case WM_KEYDOWN:
        if (WindowHooks().keyDown && WindowHooks().keyDown(window, wParam, lParam))
            return 0;
        break;
    case WM_COMMAND:
        RouteCommand(window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kToolTimer) {
            if (WindowHooks().pollTools)
                WindowHooks().pollTools(window);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        OnWheel(message, wParam, lParam);
        return 0;
    case WM_INPUT:
        OnRawInput(window, lParam);
        break;  // the default handling cleans up the raw input
    case WM_DEVICECHANGE:
        return OnDeviceChange(wParam, lParam);
    case WM_DRAWCLIPBOARD:
        WindowHooks().clipboardChanged.Call();
        if (g_state.nextClipboardViewer)
            ::SendMessageW(g_state.nextClipboardViewer, message, wParam, lParam);
        return 0;
    case WM_CHANGECBCHAIN:
        // In a chain from this window to A to B, A leaving arrives with A in wParam and B in
        // lParam, so B becomes the next viewer. Other changes are passed along the chain.
        if (reinterpret_cast<HWND>(wParam) == g_state.nextClipboardViewer)
            g_state.nextClipboardViewer = reinterpret_cast<HWND>(lParam);
        else if (g_state.nextClipboardViewer)
            ::SendMessageW(g_state.nextClipboardViewer, message, wParam, lParam);
        return 0;
    // Swallowed before the table is consulted, so a handler registered for 1025 would not run.
    case WM_USER + 1:
        return 0;
    default:
        if (message == UiStateQueryMessage() && UiStateQueryEnabled())
            return AnswerUiStateQuery(window, reinterpret_cast<HWND>(wParam));
        // From 0x400 up to 0x7FFF, just below WM_APP. A number without a handler falls through to
        // the default handling.
        if (message >= WM_USER && message < 0x8000) {
            auto handler = MainMessages().find(message);
            if (handler != MainMessages().end() && handler->second)
                return handler->second(window, wParam, lParam);
        }
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace zrx
