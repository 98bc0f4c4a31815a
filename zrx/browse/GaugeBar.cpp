/*
 * Creates the band window that holds a progress bar and a square light, and keeps the two side by
 * side. CreateGaugeBar hands the bar to the gauge state through SetGaugeProgressBar, so steps
 * reach the bar without passing through GaugeProc. The window procedure resizes the bar, draws the
 * light and undoes the hand-over on destruction.
 */
#include "zrx/browse/GaugeBar.h"

#include <commctrl.h>

#include <atomic>

#include "common/Progress.h"
#include "common/UiContext.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/MainLoop.h"

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_REBAR_GAGE";

std::atomic<HWND> g_gauge{nullptr};
HWND g_progress = nullptr;

RECT LightRect(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    // A client area of 200 x 24 gives a light from x 176 to 200.
    int side = client.bottom;
    return RECT{client.right - side, 0, client.right, side};
}

LRESULT CALLBACK GaugeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        int width = LOWORD(lParam), height = HIWORD(lParam);
        // The first WM_SIZE arrives while the band is still being created, before the bar exists.
        // At 200 x 24 the bar gets 174 pixels, which leaves a gap of 2 before the light.
        if (g_progress)
            ::MoveWindow(g_progress, 0, 0, std::max(0, width - height - 2), height, TRUE);
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        RECT light = LightRect(window);
        ::FillRect(dc, &light, ::GetSysColorBrush(COLOR_BTNFACE));
        if (HIMAGELIST led = AppImageLists().led.get()) {
            int side = light.bottom - light.top;
            ImageList_Draw(led, GaugeLightImage(GaugeActivityBits()), dc, light.left + (side - 16) / 2,
                           light.top + (side - 16) / 2, ILD_TRANSPARENT);
        }
        ::EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        // Detached first, so that later gauge steps send nothing to a destroyed bar.
        SetGaugeProgressBar(nullptr);
        g_progress = nullptr;
        g_gauge = nullptr;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// Bits 0 and 2 set give image 5.
int GaugeLightImage(unsigned bits) { return static_cast<int>(bits & 0x7); }

HWND CreateGaugeBar(HWND parent)
{
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    RegisterKitPanelClass(kClass, GaugeProc);
    HWND window = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 24, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(804)), instance, nullptr);
    if (!window)
        return nullptr;
    g_progress = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 170, 24, window, nullptr,
                                   instance, nullptr);
    if (g_progress) {
        AttachProgress(g_progress);
        SetGaugeProgressBar(g_progress);
    }
    g_gauge = window;
    return window;
}

HWND GaugeBarWindow() { return g_gauge.load(); }

} // namespace zrx
