/*
 * Draws the scaler strip and lets the user drag its marker to set the file list's column width. A
 * press near the marker captures the mouse and switches the list's redrawing off. Moves change
 * g_dragX alone, and releasing the button or losing the capture copies it to g_value and calls the
 * moved hooks. g_dragX doubles as the drag flag, which works because ClampScaler keeps positions
 * at 32 or more.
 */
#include "zrx/core/Scaler.h"

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/core/HookList.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/Panes.h"

#include <commctrl.h>
#include <windowsx.h>

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_SCALER";

int g_value = 200;
int g_dragX = -1;  // position of the marker while dragging, -1 when not
ScalerHooks g_hooks;
HookList<void(int)> g_movedHooks;

RedrawHold& ListRedraw()
{
    static RedrawHold hold([](bool redraw) {
        HWND list = PaneControl(PaneSlot::List);
        if (list) {
            ::SendMessageW(list, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
            // Switching redraw on paints nothing by itself, so what changed meanwhile has to be
            // invalidated.
            if (redraw)
                ::InvalidateRect(list, nullptr, TRUE);
        }
    });
    return hold;
}

void DrawMarker(HWND window, HDC dc, int x)
{
    HIMAGELIST images = g_hooks.mainImages ? g_hooks.mainImages() : nullptr;
    if (images) {
        ImageList_Draw(images, 12, dc, x - 8, -8, ILD_TRANSPARENT);
        return;
    }
    // Without the image set a small wedge marks the position.
    POINT wedge[] = {{x - 4, 0}, {x + 4, 0}, {x, kScalerHeight}};
    UniqueBrush brush(::CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT)));
    SelectObjectScope select(dc, brush.get());
    SelectObjectScope pen(dc, ::GetStockObject(NULL_PEN));
    ::Polygon(dc, wedge, 3);
}

void Paint(HWND window, HDC dc)
{
    RECT client{};
    ::GetClientRect(window, &client);
    COLORREF colour = g_hooks.colour ? g_hooks.colour() : ::GetSysColor(COLOR_BTNFACE);
    UniqueBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &client, brush.get());
    if (::IsWindowEnabled(window))
        DrawMarker(window, dc, g_dragX >= 0 ? g_dragX : g_value);
}

LRESULT CALLBACK ScalerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        Paint(window, dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    case WM_ENABLE:
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        // With the marker at 200, presses from 192 to 208 start a drag.
        if (ScalerHit(GET_X_LPARAM(lParam), g_value)) {
            ::SetCapture(window);
            ListRedraw().Take();
            // Starting from the old value keeps the marker still until the mouse moves.
            g_dragX = g_value;
            SetScalerDraggingForLoop(true);
            ::InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (g_dragX >= 0) {
            // The captured mouse can be left of the window, where x is negative; clamped, -15
            // becomes 32.
            g_dragX = ClampScaler(GET_X_LPARAM(lParam));
            ::InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (g_dragX >= 0) {
            // WM_CAPTURECHANGED carries no pointer position, so the last dragged one counts.
            int x = message == WM_LBUTTONUP ? ClampScaler(GET_X_LPARAM(lParam)) : g_dragX;
            // Reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once: that nested call
            // finds -1 and does not finish the drag a second time.
            g_dragX = -1;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            ListRedraw().Give();
            SetScalerDraggingForLoop(false);
            g_value = x;
            ::InvalidateRect(window, nullptr, TRUE);
            g_movedHooks.Call(g_value);
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void RedrawHold::Take()
{
    // The first holder switches redrawing off and the last one switches it on, so overlapping
    // holds do not end each other.
    if (m_holders++ == 0 && m_set)
        m_set(false);
}

void RedrawHold::Give()
{
    // A Give without a Take is ignored; a negative count would keep the next Take from switching
    // redrawing off.
    if (m_holders == 0)
        return;
    if (--m_holders == 0 && m_set)
        m_set(true);
}

bool RegisterScalerClass(HINSTANCE instance)
{
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = ScalerProc;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_SIZEWE);
    wc.lpszClassName = kClass;
    return RegisterKitClass(wc);
}

HWND CreateScaler(HWND parent, HINSTANCE instance)
{
    RegisterScalerClass(instance);
    return ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS, 0, 0, 0,
                             kScalerHeight, parent, nullptr, instance, nullptr);
}

int ScalerValue() { return g_value; }
// Neither repaints the strip nor calls the moved hooks.
void SetScalerValue(int value) { g_value = ClampScaler(value); }
bool ScalerDragging() { return g_dragX >= 0; }
void SetScalerHooks(ScalerHooks hooks) { g_hooks = std::move(hooks); }

int AddScalerMovedHook(std::function<void(int width)> hook) { return g_movedHooks.Add(std::move(hook)); }
void RemoveScalerMovedHook(int id) { g_movedHooks.Remove(id); }

} // namespace zrx
