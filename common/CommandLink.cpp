/*
 * Implements a button window that paints a title, a note and an icon or arrow, and swaps it in for
 * an existing button. LinkProc allocates a LinkState at WM_NCCREATE, keeps it in the window's
 * extra bytes and deletes it at WM_NCDESTROY. Input and setter messages change that state or the
 * window style and invalidate the window; Paint then draws everything from the two. Mouse, space
 * key and BM_CLICK all end in Click, which notifies the parent as a standard button would.
 */
#include "common/CommandLink.h"

#include <commctrl.h>

#include <memory>
#include <string>

#include "common/UiContext.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kClassName[] = L"QXCMDLINKBTN";
// The low four style bits hold the button type. All four set marks the default link and 0xE an
// ordinary one; they differ in one bit, so tests must compare the whole masked value and not just
// check for non-zero.
constexpr LONG kDefaultBits = 0xF;

// The icon and font handles must stay valid for as long as the link uses them, as they are neither
// copied nor destroyed here.
struct LinkState {
    std::wstring note;
    HICON icon = nullptr;      // not owned
    HFONT font = nullptr;      // not owned
    UniqueFont titleFont;      // the font, larger, for the first line
    bool hot = false;
    bool pressed = false;
};

// Null before WM_NCCREATE and again after WM_NCDESTROY.
LinkState* StateOf(HWND link) { return reinterpret_cast<LinkState*>(::GetWindowLongPtrW(link, 0)); }

void MakeTitleFont(LinkState& state)
{
    LOGFONTW lf{};
    // A null font means the stock GUI font, so a title font can be made at creation, before any
    // WM_SETFONT.
    HFONT base = state.font ? state.font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!::GetObjectW(base, sizeof lf, &lf))
        return;
    // The sign is kept: -12 * 5 / 4 = -15, still a character height. A height of 0 asks for a
    // default size and cannot be scaled, so a fixed one is used instead.
    lf.lfHeight = lf.lfHeight * 5 / 4;
    if (lf.lfHeight == 0)
        lf.lfHeight = -15;
    state.titleFont.reset(::CreateFontIndirectW(&lf));
}

// SendMessage returns only after the parent's handler has run, and that handler may destroy the
// link. Callers in LinkProc therefore do this last and do not touch the state afterwards.
void Click(HWND link)
{
    ::SendMessageW(::GetParent(link), WM_COMMAND,
                   MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(link)), BN_CLICKED), reinterpret_cast<LPARAM>(link));
}

void DrawArrow(HDC dc, int x, int y, COLORREF colour)
{
    UniqueBrush brush(::CreateSolidBrush(colour));
    UniquePen pen(::CreatePen(PS_SOLID, 1, colour));
    // Declared after the brush and pen, so these selections end before the brush and pen objects
    // do.
    SelectObjectScope b(dc, brush.get());
    SelectObjectScope p(dc, pen.get());
    // A shaft from y + 5 to y + 11 and a head with its tip at (x + 15, y + 8), symmetric about y +
    // 8.
    POINT arrow[7] = {{x, y + 5}, {x + 8, y + 5}, {x + 8, y + 1}, {x + 15, y + 8},
                      {x + 8, y + 15}, {x + 8, y + 11}, {x, y + 11}};
    ::Polygon(dc, arrow, 7);
}

void Paint(HWND link, LinkState& state)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(link, &ps);
    RECT client;
    ::GetClientRect(link, &client);
    bool enabled = ::IsWindowEnabled(link);
    // Pressed takes precedence over hot, as both are usually set during a click.
    COLORREF back = state.pressed ? RGB(204, 228, 247) : state.hot ? RGB(229, 241, 251) : ::GetSysColor(COLOR_BTNFACE);
    UniqueBrush fill(::CreateSolidBrush(back));
    ::FillRect(dc, &client, fill.get());
    // The default link has a frame even when the pointer is elsewhere.
    if (state.hot || state.pressed || (::GetWindowLongW(link, GWL_STYLE) & kDefaultBits) == kDefaultBits) {
        UniqueBrush frame(::CreateSolidBrush(state.pressed ? RGB(0, 84, 153) : RGB(112, 160, 210)));
        ::FrameRect(dc, &client, frame.get());
    }
    int x = 8;
    int y = 8;
    if (state.icon) {
        ::DrawIconEx(dc, x, y, state.icon, 32, 32, 0, nullptr, DI_NORMAL);
        x += 40;
    } else {
        DrawArrow(dc, x, y + 2, enabled ? RGB(30, 140, 60) : RGB(160, 160, 160));
        x += 24;
    }
    ::SetBkMode(dc, TRANSPARENT);
    // One extra character leaves room for the terminating null that GetWindowTextW writes; the
    // resize then cuts the string to the number of characters copied, which is 0 for an empty
    // title.
    std::wstring title(static_cast<size_t>(::GetWindowTextLengthW(link)) + 1, L'\0');
    title.resize(static_cast<size_t>(::GetWindowTextW(link, title.data(), static_cast<int>(title.size()))));
    RECT text{x, y, client.right - 8, client.bottom - 4};
    ::SetTextColor(dc, enabled ? RGB(0, 51, 153) : ::GetSysColor(COLOR_GRAYTEXT));
    {
        SelectObjectScope font(dc, state.titleFont ? static_cast<HGDIOBJ>(state.titleFont.get()) : state.font);
        // DT_CALCRECT changes the rectangle it is given, so a copy is measured and the title is
        // drawn in the full area. Its bottom places the note: a title 20 pixels high starting at 8
        // ends at 28, and the note begins at 30.
        RECT measure = text;
        ::DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &measure,
                    DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
        ::DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text, DT_LEFT | DT_WORDBREAK);
        text.top = measure.bottom + 2;
    }
    // The note is drawn with DT_NOPREFIX, so an ampersand in it appears as such, while in the
    // title it marks the access key.
    if (!state.note.empty()) {
        SelectObjectScope font(dc, state.font ? static_cast<HGDIOBJ>(state.font) : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dc, enabled ? ::GetSysColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextW(dc, state.note.c_str(), static_cast<int>(state.note.size()), &text,
                    DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    if (::GetFocus() == link) {
        RECT focus = client;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(dc, &focus);
    }
    ::EndPaint(link, &ps);
}

LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam)
{
    LinkState* state = StateOf(link);
    if (message == WM_NCCREATE) {
        // Control then falls through to DefWindowProcW at the end, which stores the window text
        // and returns the result that lets creation go on.
        state = new LinkState;
        ::SetWindowLongPtrW(link, 0, reinterpret_cast<LONG_PTR>(state));
        MakeTitleFont(*state);
    }
    if (!state)
        return ::DefWindowProcW(link, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(link, *state);
        return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        // The title font is derived from this one and has to be rebuilt whenever it changes.
        MakeTitleFont(*state);
        if (lParam)
            ::InvalidateRect(link, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text first, so the repaint already shows it.
        LRESULT result = ::DefWindowProcW(link, message, wParam, lParam);
        ::InvalidateRect(link, nullptr, FALSE);
        return result;
    }
    case BCM_SETNOTE:
        // The text is copied, so the caller's buffer need not outlive the call; a null pointer
        // clears the note.
        state->note = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        ::InvalidateRect(link, nullptr, FALSE);
        return TRUE;
    case BCM_GETNOTELENGTH:
        return static_cast<LRESULT>(state->note.size());
    case BM_SETIMAGE:
        if (wParam == IMAGE_ICON) {
            HICON old = state->icon;
            state->icon = reinterpret_cast<HICON>(lParam);
            ::InvalidateRect(link, nullptr, FALSE);
            // The previous icon goes back to the caller, who still owns it and can destroy it.
            return reinterpret_cast<LRESULT>(old);
        }
        return 0;
    case BM_CLICK:
        Click(link);
        return 0;
    case BM_SETSTYLE: {
        // The dialog manager moves the default mark between buttons this way.
        LONG style = ::GetWindowLongW(link, GWL_STYLE);
        // Both the ordinary default push button type and the link's own default type count; any
        // other type becomes 0xE. The remaining style bits are kept.
        bool makeDefault = (wParam & 0xF) == BS_DEFPUSHBUTTON || (wParam & 0xF) == kDefaultBits;
        style = (style & ~kDefaultBits) | (makeDefault ? kDefaultBits : 0xE);
        ::SetWindowLongW(link, GWL_STYLE, style);
        if (lParam)
            ::InvalidateRect(link, nullptr, FALSE);
        return 0;
    }
    case WM_GETDLGCODE:
        // The dialog manager uses this answer to find the default button, so it has to follow the
        // bits that BM_SETSTYLE changes.
        return DLGC_BUTTON | (((::GetWindowLongW(link, GWL_STYLE) & kDefaultBits) == kDefaultBits)
                                  ? DLGC_DEFPUSHBUTTON
                                  : DLGC_UNDEFPUSHBUTTON);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(link, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        // A leave request is used up once WM_MOUSELEAVE has been sent. It is made on the first
        // move only, and clearing hot on leaving lets the next entry ask again.
        if (!state->hot) {
            state->hot = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, link, 0};
            ::TrackMouseEvent(&track);
            ::InvalidateRect(link, nullptr, FALSE);
        }
        return 0;
    case WM_MOUSELEAVE:
        state->hot = false;
        ::InvalidateRect(link, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        // The capture set below brings the button release here even when the pointer has left the
        // window; without it pressed could stay set.
        state->pressed = true;
        ::SetCapture(link);
        ::SetFocus(link);
        ::InvalidateRect(link, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        // A release without a press that began on this link is ignored.
        if (state->pressed) {
            state->pressed = false;
            ::ReleaseCapture();
            ::InvalidateRect(link, nullptr, FALSE);
            RECT client;
            ::GetClientRect(link, &client);
            // With the mouse captured the coordinates can be negative, so the sign of each 16-bit
            // half must be kept: 0xFFFB is -5. A release outside the client area cancels the
            // click.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (::PtInRect(&client, at))
                Click(link);
        }
        return 0;
    case WM_KEYUP:
        // Acts on release, so holding the key down does not repeat the click.
        if (wParam == VK_SPACE)
            Click(link);
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(link, 0, 0);
        // The stored pointer is cleared just before, so the default call below and later messages
        // cannot reach freed state.
        delete state;
        break;
    }
    return ::DefWindowProcW(link, message, wParam, lParam);
}

bool RegisterLinkClass()
{
    WNDCLASSEXW wc{};
    // The text wraps to the client width, so a change of size needs the whole window redrawn and
    // not just the uncovered strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = LinkProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    wc.lpszClassName = kClassName;
    return RegisterKitClass(wc);
}

} // namespace

HWND ReplaceWithCommandLink(HWND button)
{
    if (!::IsWindow(button) || !RegisterLinkClass())
        return nullptr;
    HWND parent = ::GetParent(button);
    int id = ::GetDlgCtrlID(button);
    LONG style = ::GetWindowLongW(button, GWL_STYLE);
    // Text, rectangle, font and neighbour are all read before the button is destroyed, as none can
    // be asked for afterwards.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(button)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(button, text.data(), static_cast<int>(text.size()))));
    RECT r;
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0));
    HWND before = ::GetWindow(button, GW_HWNDPREV);
    ::DestroyWindow(button);
    HWND link = ::CreateWindowExW(0, kClassName, text.c_str(), style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  KitModule(), nullptr);
    if (!link)
        return nullptr;
    ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Keep the button's place in the tab order.
    ::SetWindowPos(link, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Tests for all four bits, so a button that was a plain BS_DEFPUSHBUTTON does not pull the
    // focus here.
    if ((style & kDefaultBits) == kDefaultBits)
        ::SetFocus(link);
    return link;
}

} // namespace zrx
