// Stands in for the desktop shell in the token tests: makes a window the shell window (Wine
// has none) and keeps it until it is closed, or for a minute at most.
#include <windows.h>

namespace {

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Not declared by the headers.
    using SetShellWindowFn = BOOL(WINAPI*)(HWND);
    auto setShellWindow = reinterpret_cast<SetShellWindowFn>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetShellWindow"));
    if (!setShellWindow)
        return 2;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HelperProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"RunlowTestShell";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"RunlowTestShell", L"Test shell", WS_POPUP, 0, 0, 10, 10,
        nullptr, nullptr, instance, nullptr);
    if (!window)
        return 3;
    if (!setShellWindow(window)) {
        ::DestroyWindow(window);
        return 4;
    }
    ::SetTimer(window, 1, 60000, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
