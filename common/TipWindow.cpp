/*
 * Creates, shows and paints a small one-line tip that takes neither focus nor mouse input.
 * CreateTipWindow makes a hidden popup of size zero; ShowTipWindow sets the text, measures it,
 * then sizes, places and shows the window. The font state hangs on the window itself: TipProc
 * creates it on WM_NCCREATE, painting and measuring both read it, and WM_NCDESTROY deletes it.
 */
#include "common/TipWindow.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "common/UiContext.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kPlainClass[] = L"QXTOOLTIPS";
constexpr wchar_t kShadowClass[] = L"QXTOOLTIPSSHADOW";
// ShowTipWindow adds these margins on both sides and Paint takes them off again, so both must use
// the same values.
constexpr int kPadX = 4;
constexpr int kPadY = 2;

struct ThemeTraits {
    using type = HTHEME;
    static type invalid() { return nullptr; }
    static void close(type h) { ::CloseThemeData(h); }
};

struct TipState {
    UniqueFont ownFont;
    HFONT font = nullptr;  // the own font, or one set by WM_SETFONT (not owned)
};

// The pointer lives in the window's extra bytes, which start as zero: it is null before
// WM_NCCREATE and again after WM_NCDESTROY.
TipState* StateOf(HWND tip) { return reinterpret_cast<TipState*>(::GetWindowLongPtrW(tip, 0)); }

// The face of the theme's button caption font, 21 high, normal weight, ClearType.
HFONT CreateTipFont(HWND owner)
{
    LOGFONTW lf{};
    bool found = false;
    // No theme handle is available when visual styles are off; the caption font of the system
    // metrics then supplies the face.
    Unique<ThemeTraits> theme(::OpenThemeData(owner, L"BUTTON"));
    if (theme)
        found = SUCCEEDED(::GetThemeSysFont(theme.get(), TMT_CAPTIONFONT, &lf));
    if (!found) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            lf = metrics.lfCaptionFont;
    }
    LOGFONTW tip{};
    // The structure is zeroed and one character is left over, so the name stays terminated even
    // when it is cut.
    wcsncpy(tip.lfFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    // A positive height asks for the height of the character cell, a negative one for that of the
    // characters alone.
    tip.lfHeight = 21;
    tip.lfWeight = FW_NORMAL;
    tip.lfCharSet = DEFAULT_CHARSET;
    tip.lfQuality = CLEARTYPE_QUALITY;
    return ::CreateFontIndirectW(&tip);
}

std::wstring TextOf(HWND tip)
{
    // One more than the length, since GetWindowTextW also writes the terminating null; the resize
    // then drops it.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(tip)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(tip, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Paint(HWND tip, TipState& state)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(tip, &ps);
    RECT client;
    ::GetClientRect(tip, &client);
    UniqueBrush back(::CreateSolidBrush(::GetSysColor(COLOR_INFOBK)));
    ::FillRect(dc, &client, back.get());
    UniqueBrush frame(::CreateSolidBrush(RGB(118, 118, 118)));
    ::FrameRect(dc, &client, frame.get());
    SelectObjectScope font(dc, state.font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    std::wstring text = TextOf(tip);
    RECT r = client;
    ::InflateRect(&r, -kPadX, -kPadY);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::EndPaint(tip, &ps);
}

LRESULT CALLBACK TipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    TipState* state = StateOf(tip);
    switch (message) {
    case WM_NCCREATE: {
        // The state variable above is still null in this message. The case ends in break so that
        // DefWindowProcW can carry on with the creation.
        auto* created = new TipState;
        created->ownFont.reset(CreateTipFont(reinterpret_cast<CREATESTRUCTW*>(lParam)->hwndParent));
        created->font = created->ownFont.get();
        ::SetWindowLongPtrW(tip, 0, reinterpret_cast<LONG_PTR>(created));
        break;
    }
    case WM_PAINT:
        if (state) {
            Paint(tip, *state);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so there is nothing to erase.
        return 1;
    case WM_SETFONT:
        // A null font returns to the tip's own, which is kept all along for this.
        if (state)
            state->font = wParam ? reinterpret_cast<HFONT>(wParam) : state->ownFont.get();
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_MOUSEACTIVATE:
        // A click must not take the activation away from the window the user is working in.
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        // Hit tests pass on to the windows of the same thread beneath the tip.
        return HTTRANSPARENT;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(tip, 0, 0);
        // The slot is cleared first, so a message arriving after the delete finds null and not a
        // dangling pointer.
        delete state;
        break;
    }
    return ::DefWindowProcW(tip, message, wParam, lParam);
}

bool RegisterTipClass(bool shadow)
{
    WNDCLASSEXW wc{};
    // The drop shadow is a class style, not a window style, hence two classes sharing one
    // procedure.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS | (shadow ? CS_DROPSHADOW : 0);
    wc.lpfnWndProc = TipProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = shadow ? kShadowClass : kPlainClass;
    return RegisterKitClass(wc);
}

} // namespace

HWND CreateTipWindow(HWND owner, HINSTANCE module, DWORD flags)
{
    bool shadow = (flags & kTipShadow) != 0;
    if (!RegisterTipClass(shadow))
        return nullptr;
    DWORD ex = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    bool layered = (flags & kTipLayered) != 0;
    // With both styles, mouse input goes through to whatever lies below, including windows of
    // other processes.
    if (layered)
        ex |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    // The classes belong to this kit's module, whatever module the caller names.
    (void)module;
    HWND tip = ::CreateWindowExW(ex, shadow ? kShadowClass : kPlainClass, L"", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                                 KitModule(), nullptr);
    // A layered window stays invisible until its attributes are set. 254 of 255 is all but opaque.
    if (tip && layered)
        ::SetLayeredWindowAttributes(tip, 0, 254, LWA_ALPHA);
    return tip;
}

void ShowTipWindow(HWND tip, const std::wstring& text, POINT at)
{
    // Without a state there is no font to measure with; a null handle ends here too.
    TipState* state = StateOf(tip);
    if (!state)
        return;
    ::SetWindowTextW(tip, text.c_str());
    WindowDC dc(tip);
    // Measured in the font that Paint uses, or the text would not fit the window. A text of 100 by
    // 21 gives a window of 108 by 25.
    SelectObjectScope font(dc.get(), state->font);
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    ::SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, r.right + 2 * kPadX, r.bottom + 2 * kPadY,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(tip, nullptr, FALSE);
}

void HideTipWindow(HWND tip)
{
    if (tip)
        ::ShowWindow(tip, SW_HIDE);
}

} // namespace zrx
