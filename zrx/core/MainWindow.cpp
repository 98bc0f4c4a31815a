#include "zrx/core/MainWindow.h"

#include "common/Language.h"
#include "zrx/core/App.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/res/resource.h"

namespace zrx {
namespace {

bool g_showsStartupScreen = true;
HMENU g_mainMenu = nullptr;  // owned by the window once attached

// View values go to the global file always; placement to the instance file only when the
// window is neither maximised nor minimised, so a maximised close keeps the last real size.
void SaveStateOnDestroy(HWND window)
{
    WriteViewValues(Settings());
    if (!::IsZoomed(window) && !::IsIconic(window))
        SaveWindowPlacement(window, App().instanceSettings, Settings().separator, Settings().scaler);
}

} // namespace

bool MainWindowShowsStartupScreen() { return g_showsStartupScreen; }

void ShowMainWindowContents(HWND window)
{
    g_showsStartupScreen = false;
    ::InvalidateRect(window, nullptr, TRUE);
}

void AttachMainMenu(HWND window)
{
    if (g_mainMenu && !::GetMenu(window))
        ::SetMenu(window, g_mainMenu);
}

bool RegisterMainWindowClass(HINSTANCE instance, const std::wstring& className)
{
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON, 32, 32, LR_SHARED));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON, 16, 16, LR_SHARED));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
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
    switch (message) {
    case WM_CREATE:
        App().mainWindow = window;
        g_mainMenu = ::LoadMenuW(App().instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
        if (g_mainMenu)
            TranslateMenu(g_mainMenu, MenuTable());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        if (g_showsStartupScreen)
            PaintStartupScreen(window, dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        SaveStateOnDestroy(window);
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace zrx
