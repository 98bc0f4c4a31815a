#include "zrx/core/PaneContainer.h"

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/core/Layout.h"
#include "zrx/core/Scaler.h"

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_FILE";

int g_separator = 300;
HWND g_scaler = nullptr;
PaneChildren g_children;

HWND Child(const std::function<HWND()>& source) { return source ? source() : nullptr; }

void Move(HWND window, const Box& box)
{
    if (window)
        ::MoveWindow(window, box.x, box.y, box.width, box.height, TRUE);
}

int Dpi(int axis)
{
    WindowDC dc(nullptr);
    return dc ? ::GetDeviceCaps(dc.get(), axis) : 96;
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        LayoutPaneContainer(window);
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(window, &client);
        COLORREF colour = g_children.background ? g_children.background() : ::GetSysColor(COLOR_BTNFACE);
        UniqueBrush brush(::CreateSolidBrush(colour));
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush.get());
        return 1;
    }
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // The panes' notifications are the main window's business.
        return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    case WM_DESTROY:
        g_scaler = nullptr;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool RegisterPaneContainerClass(HINSTANCE instance)
{
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = ContainerProc;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    return RegisterKitClass(wc);
}

HWND CreatePaneContainer(HWND main, HINSTANCE instance)
{
    RegisterPaneContainerClass(instance);
    HWND container = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, main,
                                       nullptr, instance, nullptr);
    if (container)
        g_scaler = CreateScaler(container, instance);
    return container;
}

int PaneSeparator() { return g_separator; }
void SetPaneSeparator(int separator) { g_separator = separator; }
HWND PaneScaler() { return g_scaler; }
void SetPaneChildren(PaneChildren children) { g_children = std::move(children); }

int PaneFrameX()
{
    return FrameThickness(::GetSystemMetrics(SM_CXSIZEFRAME), ::GetSystemMetrics(SM_CXFIXEDFRAME), Dpi(LOGPIXELSX));
}

int PaneFrameY()
{
    return FrameThickness(::GetSystemMetrics(SM_CYSIZEFRAME), ::GetSystemMetrics(SM_CYFIXEDFRAME), Dpi(LOGPIXELSY));
}

void LayoutPaneContainer(HWND container)
{
    RECT client{};
    ::GetClientRect(container, &client);
    PaneLayout layout = ComputePaneLayout(client.right, client.bottom, g_separator, PaneFrameX(), PaneFrameY());
    Move(Child(g_children.folderPane), layout.folder);
    Move(g_scaler, layout.scaler);
    Move(Child(g_children.fileList), layout.list);
}

void OnFolderPaneSized(HWND container, int paneWidth)
{
    g_separator = SeparatorFromPaneWidth(paneWidth, PaneFrameX());
    RECT client{};
    ::GetClientRect(container, &client);
    PaneLayout layout = ComputePaneLayout(client.right, client.bottom, g_separator, PaneFrameX(), PaneFrameY());
    Move(g_scaler, layout.scaler);
    Move(Child(g_children.fileList), layout.list);
}

} // namespace zrx
