#include "common/EditLook.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "common/EditLookFilter.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kStateProp[] = L"ZrxEditLookState";

struct EditLookState {
    LookColours colours{};
    WNDPROC previous = nullptr;
    EditFilter filter;
    HWND wheelTarget = nullptr;
    HWND enterTarget = nullptr;
    WPARAM enterCommand = 0;
};

EditLookState* StateOf(HWND edit) { return static_cast<EditLookState*>(::GetPropW(edit, kStateProp)); }

std::optional<std::wstring> CopyText(WPARAM text)
{
    if (!text)
        return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(text));
}

// The character at client position x of a single-line field.
DWORD CharAt(HWND edit, int x, int y)
{
    return LOWORD(::SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, y)));
}

// Draws the selected text again in the program's colours over what the control drew. The text
// stands where the field puts its characters (it may start left of the visible part when the field
// is scrolled); the drawing is clipped to the formatting rectangle, never moved into it.
void DrawSelection(HWND edit, const EditLookState& state)
{
    LONG style = ::GetWindowLongW(edit, GWL_STYLE);
    bool focused = ::GetFocus() == edit;
    if (!focused && !(style & ES_NOHIDESEL))
        return;
    // Never paint a password in clear; a multi-line selection is left to the control.
    if (style & (ES_PASSWORD | ES_MULTILINE))
        return;
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    int length = ::GetWindowTextLengthW(edit);
    if (length <= 0)
        return;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    length = ::GetWindowTextW(edit, text.data(), length + 1);
    end = std::min<DWORD>(end, static_cast<DWORD>(std::max(length, 0)));
    if (start >= end)
        return;
    RECT format{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // The field reports positions and character indexes in 16 bits: a longer text keeps the
    // field's own selection colours.
    if (length > 0xFFFF)
        return;
    // Only the visible characters (and the one cut at each edge) are drawn: a position far left of
    // the visible part would overflow those 16 bits.
    DWORD first = start;
    DWORD last = end;
    DWORD leftmost = CharAt(edit, format.left, format.top);
    if (leftmost > first)
        first = std::min(leftmost - 1, last - 1);
    last = std::max(first + 1, std::min(last, CharAt(edit, format.right, format.top) + 1));
    LRESULT at = ::SendMessageW(edit, EM_POSFROMCHAR, first, 0);
    if (at == -1)
        return;
    WindowDC dc(edit);
    if (!dc)
        return;
    SelectObjectScope font(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
    const wchar_t* drawn = text.c_str() + first;
    int count = static_cast<int>(last - first);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc.get(), drawn, count, &extent);
    int x = static_cast<short>(LOWORD(at));
    RECT mark{x, format.top, x + extent.cx + 1, format.bottom};
    RECT visible;
    if (!::IntersectRect(&visible, &mark, &format))
        return;
    bool caretHidden = focused && ::HideCaret(edit);
    int saved = ::SaveDC(dc.get());
    ::IntersectClipRect(dc.get(), visible.left, visible.top, visible.right, visible.bottom);
    UniqueBrush back(::CreateSolidBrush(focused ? state.colours.selectedBackground : state.colours.background));
    ::FillRect(dc.get(), &visible, back.get());
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), focused ? state.colours.selectedText : state.colours.text);
    ::DrawTextW(dc.get(), drawn, count, &mark, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::RestoreDC(dc.get(), saved);
    if (caretHidden)
        ::ShowCaret(edit);
}

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (!::OpenClipboard(owner))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The block may lack its terminator; never read past it.
            size_t limit = ::GlobalSize(data) / sizeof(wchar_t);
            text.assign(chars, std::find(chars, chars + limit, L'\0'));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Pasting into a filtered field takes the clipboard text through the same rules as typing, and
// replaces the selection so that Ctrl+Z takes it back.
void PasteFiltered(HWND edit, const EditLookState& state)
{
    LONG style = ::GetWindowLongW(edit, GWL_STYLE);
    if (style & ES_READONLY)
        return;
    std::wstring text = FilterEditText(state.filter, ClipboardText(edit), (style & ES_MULTILINE) != 0);
    if (!text.empty())
        ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

LRESULT CALLBACK EditLookProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditLookState* state = StateOf(edit);
    if (!state)
        return ::DefWindowProcW(edit, message, wParam, lParam);
    switch (message) {
    case WM_CHAR: {
        wchar_t typed = static_cast<wchar_t>(wParam);
        if (typed == kEditSelectAll) {
            // A single-line field does not select all on Ctrl+A by itself on every system.
            ::SendMessageW(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (typed == kEditPaste && IsEditFiltered(state->filter)) {
            PasteFiltered(edit, *state);
            return 0;
        }
        if (typed == L'\r' && state->enterTarget)
            ::PostMessageW(state->enterTarget, WM_COMMAND, state->enterCommand, reinterpret_cast<LPARAM>(edit));
        wchar_t passed = FilterEditChar(state->filter, typed);
        if (!passed)
            return 0;
        return ::CallWindowProcW(state->previous, edit, message, passed, lParam);
    }
    case WM_PASTE:
        // Also the context menu's Paste.
        if (IsEditFiltered(state->filter)) {
            PasteFiltered(edit, *state);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // Shift+Insert pastes without a WM_PASTE on some systems.
        if (wParam == VK_INSERT && KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && IsEditFiltered(state->filter)) {
            PasteFiltered(edit, *state);
            return 0;
        }
        break;
    case kLookWheelTarget:
        state->wheelTarget = reinterpret_cast<HWND>(wParam);
        return 0;
    case kEditSetFilter:
        state->filter.allowed = CopyText(wParam);
        state->filter.replacement = CopyText(static_cast<WPARAM>(lParam));
        state->filter.fileNameMode = false;
        return 0;
    case kEditFileNameMode:
        state->filter.fileNameMode = wParam != 0;
        return 0;
    case kEditEnterTarget:
        state->enterCommand = wParam;
        state->enterTarget = reinterpret_cast<HWND>(lParam);
        return 0;
    case WM_MOUSEWHEEL: {
        if (!state->wheelTarget)
            return 0;
        RECT r;
        ::GetWindowRect(edit, &r);
        POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (::PtInRect(&r, cursor))
            return 0;
        return ::SendMessageW(state->wheelTarget, message, wParam, lParam);
    }
    case WM_PAINT:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case EM_SETSEL: {
        LRESULT result = ::CallWindowProcW(state->previous, edit, message, wParam, lParam);
        DrawSelection(edit, *state);
        return result;
    }
    case WM_NCDESTROY: {
        std::unique_ptr<EditLookState> owned(state);
        ::RemovePropW(edit, kStateProp);
        ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owned->previous));
        return ::CallWindowProcW(owned->previous, edit, message, wParam, lParam);
    }
    }
    return ::CallWindowProcW(state->previous, edit, message, wParam, lParam);
}

} // namespace

bool ApplyEditLookToWindow(HWND edit, const LookColours& colours)
{
    if (!::IsWindow(edit) || StateOf(edit))
        return false;
    auto state = std::make_unique<EditLookState>();
    state->colours = colours;
    if (!::SetPropW(edit, kStateProp, state.get()))
        return false;
    state->previous =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditLookProc)));
    state.release();
    ::SendMessageW(edit, kEditSetFilter, 0, 0);
    ::SendMessageW(edit, kEditFileNameMode, 0, 0);
    return true;
}

bool ApplyEditLook(HWND dialog, int id)
{
    HWND edit = ::GetDlgItem(dialog, id);
    if (!edit)
        return false;
    bool readOnly = (::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0;
    return ApplyEditLookToWindow(edit, EditLookColours(readOnly));
}

} // namespace zrx
