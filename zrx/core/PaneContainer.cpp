/*
 * Hosts the folder pane, the scaler and the file list in one child window and keeps them side by
 * side. Messages go first to the panes' hooks through g_router; what no hook answers is handled
 * here, passed to the main window or left to the system. The layout hangs on g_separator: WM_SIZE
 * recomputes the three boxes from it, and dragging the folder pane's edge writes it back. The
 * panes have to be registered before CreatePaneContainer, which creates their windows on the spot.
 */
#include "zrx/core/PaneContainer.h"

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/core/Layout.h"
#include "zrx/core/Panes.h"
#include "zrx/core/Scaler.h"
#include "zrx/options/ColorTable.h"

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_FILE";

int g_separator = 300;
HWND g_scaler = nullptr;
ChildMessageRouter g_router;  // the two panes, in slot order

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

// The hook is looked up when a message arrives, so later changes to a pane's record take effect
// without subscribing again. Clearing first keeps a second container from adding the routes twice.
void SubscribePanes()
{
    g_router.Clear();
    for (PaneSlot slot : {PaneSlot::Folder, PaneSlot::List}) {
        g_router.Add([slot](HWND child) { return PaneOwns(slot, child); },
                     [slot](HWND parent, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                         const ChildMessageHook& hook = PaneAt(slot).messages;
                         return hook ? hook(parent, message, wParam, lParam) : std::nullopt;
                     });
    }
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first and last message of the window bypass the panes. For the rest, a hook that answers
    // WM_SIZE or WM_DESTROY keeps the cases below from running.
    if (message != WM_NCCREATE && message != WM_NCDESTROY) {
        if (std::optional<LRESULT> answer = g_router.Route(window, message, wParam, lParam))
            return *answer;
    }
    switch (message) {
    case WM_SIZE:
        LayoutPaneContainer(window);
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, AppColors().Brush(kColorListBack));
        // Nonzero tells Windows that the background is done.
        return 1;
    }
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // What no pane took is the main window's business.
        return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    // The scaler is a child and goes down with this window; with the handle cleared, Move skips
    // it.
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
    // CreateWindowExW already sends messages to ContainerProc, so the routes are in place before
    // it.
    SubscribePanes();
    HWND container = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, main,
                                       nullptr, instance, nullptr);
    if (!container)
        return nullptr;
    g_scaler = CreateScaler(container, instance);
    for (PaneSlot slot : {PaneSlot::Folder, PaneSlot::List})
        if (PaneAt(slot).create)
            PaneAt(slot).create(container);
    return container;
}

int PaneSeparator() { return g_separator; }
void SetPaneSeparator(int separator) { g_separator = separator; }
HWND PaneScaler() { return g_scaler; }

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
    Move(PaneFrame(PaneSlot::Folder), layout.folder);
    Move(g_scaler, layout.scaler);
    Move(PaneFrame(PaneSlot::List), layout.list);
}

// The folder pane has its new width from the drag already, so its neighbours are moved and the
// pane itself is left alone.
void OnFolderPaneSized(HWND container, int paneWidth)
{
    g_separator = SeparatorFromPaneWidth(paneWidth, PaneFrameX());
    RECT client{};
    ::GetClientRect(container, &client);
    PaneLayout layout = ComputePaneLayout(client.right, client.bottom, g_separator, PaneFrameX(), PaneFrameY());
    Move(g_scaler, layout.scaler);
    Move(PaneFrame(PaneSlot::List), layout.list);
}

} // namespace zrx
