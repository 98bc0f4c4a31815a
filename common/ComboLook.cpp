/*
 * Replaces a dialog's combo box with a container window that holds a new owner-drawn combo box.
 * The container takes over the old id, so messages the dialog sends to that id reach the
 * container, which hands the CB_, text and font ones to the inner box and passes the box's
 * notifications and colour questions up to the dialog. One heap state is shared by both window
 * procedures: the container finds it in its window extra bytes, the inner box through a window
 * property. The state lives until the container's WM_NCDESTROY.
 */
#include "common/ComboLook.h"

#include <algorithm>
#include <memory>

#include "common/EditLook.h"
#include "common/ListLook.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kClassName[] = L"CTRL_COMBOBOX_CUSTOMCLASS";
constexpr wchar_t kInnerProp[] = L"ZrxComboLookInner";

// The window handles and the font are only borrowed. inner and edit stay null while the windows
// are being created, so the container's handlers have to cope with that; edit also stays null for
// a box without an edit field.
struct ComboLookState {
    LookColours colours{};
    HWND inner = nullptr;
    HWND edit = nullptr;
    HWND wheelTarget = nullptr;
    bool swatch = false;
    HFONT font = nullptr;     // the replaced box's font, for measuring items
    int innerHeight = 0;      // keeps the length of the dropped list when the container is resized
    WNDPROC innerPrevious = nullptr;
};

// The class name is checked before the extra bytes are read, because in a window of another class
// they could hold something else or not exist. Null therefore means "not one of our containers"
// and lets callers pass any window.
ComboLookState* StateOf(HWND container)
{
    wchar_t name[64] = {};
    if (!container || !::GetClassNameW(container, name, 64) || lstrcmpW(name, kClassName) != 0)
        return nullptr;
    return reinterpret_cast<ComboLookState*>(::GetWindowLongPtrW(container, 0));
}

// Text height of the font plus two pixels, measured on a screen DC because the inner box may not
// exist yet when this is asked.
int ItemHeight(HFONT font)
{
    WindowDC dc(nullptr);
    SelectObjectScope select(dc.get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight + 2;
}

// A disabled box shows its text greyed on the button face, as the system's own boxes do.
LookColours DisabledColours()
{
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    return {face, grey, face, grey, face};
}

// The wheel never turns the selection of a closed box: it goes to the wheel target, if the
// pointer is over that target.
void ForwardWheel(const ComboLookState& state, WPARAM wParam, LPARAM lParam)
{
    if (!state.wheelTarget)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The target must be the very window under the pointer; over a child of the target the wheel
    // message is dropped.
    if (::WindowFromPoint(cursor) == state.wheelTarget)
        ::SendMessageW(state.wheelTarget, WM_MOUSEWHEEL, wParam, lParam);
}

LRESULT CALLBACK InnerProc(HWND inner, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = static_cast<ComboLookState*>(::GetPropW(inner, kInnerProp));
    if (!state)
        return ::DefWindowProcW(inner, message, wParam, lParam);
    // Copied out of the state because WM_NCDESTROY below still has to call it after the property
    // is gone.
    WNDPROC previous = state->innerPrevious;
    // While the list is dropped the wheel goes on to the combo box itself, so an open list still
    // scrolls.
    if (message == WM_MOUSEWHEEL && !::SendMessageW(inner, CB_GETDROPPEDSTATE, 0, 0)) {
        ForwardWheel(*state, wParam, lParam);
        return 0;
    }
    // Child windows get WM_NCDESTROY before their parent does, so the state, which the container
    // frees, is still valid here.
    if (message == WM_NCDESTROY) {
        ::RemovePropW(inner, kInnerProp);
        ::SetWindowLongPtrW(inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return ::CallWindowProcW(previous, inner, message, wParam, lParam);
}

LRESULT CALLBACK ContainerProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ComboLookState*>(::GetWindowLongPtrW(container, 0));
    // The state arrives as the creation parameter and is stored at once, so the messages that
    // follow during creation find it. Messages that come even earlier see null and get default
    // handling.
    if (message == WM_NCCREATE) {
        state = static_cast<ComboLookState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(container, 0, reinterpret_cast<LONG_PTR>(state));
    }
    if (!state)
        return ::DefWindowProcW(container, message, wParam, lParam);
    // Code that addresses the box by its dialog id keeps working, since the whole CB_ range is
    // answered by the inner box. Before that box exists the answer is CB_ERR, as for a failed
    // combo box call.
    if (message >= 0x140 && message <= 0x165)  // CB_ messages
        return state->inner ? ::SendMessageW(state->inner, message, wParam, lParam) : CB_ERR;
    switch (message) {
    case WM_SETFOCUS:
        // The keyboard belongs to the inner box.
        if (state->inner)
            ::SetFocus(state->inner);
        return 0;
    case WM_KILLFOCUS:
        return 0;
    // Text and font are kept by the inner box and not by the container, so reading them through
    // the dialog id gives the values the user sees.
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETFONT:
    case WM_GETFONT:
        return state->inner ? ::SendMessageW(state->inner, message, wParam, lParam) : 0;
    case WM_ENABLE:
        // EnableWindow on the dialog's id reaches the container only; the box the user sees
        // (and its edit field) must follow.
        if (state->inner) {
            // The list is closed first, as it is a separate window that disabling the box would
            // not take away.
            if (!wParam)
                ::SendMessageW(state->inner, CB_SHOWDROPDOWN, FALSE, 0);
            ::EnableWindow(state->inner, static_cast<BOOL>(wParam));
        }
        return 0;
    case WM_SHOWWINDOW:
        // The same for ShowWindow; lParam 0 means it was called on the container itself. The
        // dropped list is a window of its own and would stay on screen.
        if (state->inner && lParam == 0) {
            if (!wParam)
                ::SendMessageW(state->inner, CB_SHOWDROPDOWN, FALSE, 0);
            ::ShowWindow(state->inner, wParam ? SW_SHOWNA : SW_HIDE);
        }
        break;
    case WM_SIZE:
        // For a combo box the height set here governs the dropped list, not the closed field. With
        // an innerHeight of 150, a container resized to 24 still asks for 150, so the list keeps
        // its length.
        if (state->inner)
            ::SetWindowPos(state->inner, nullptr, 0, 0, LOWORD(lParam), std::max<int>(state->innerHeight, HIWORD(lParam)),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        return 0;
    case WM_COMMAND:
        // The inner box has the same id as the container, so wParam is already right for the
        // dialog. lParam remains the inner box's handle, which differs from what GetDlgItem
        // returns for that id.
        if (reinterpret_cast<HWND>(lParam) == state->inner)
            return ::SendMessageW(::GetParent(container), WM_COMMAND, wParam, lParam);
        break;
    // A fixed owner-drawn combo box sends this from within its own creation, when state->inner is
    // still null. That is why the sender is not compared here and why state->font must be set
    // before the inner box is created.
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemHeight = static_cast<UINT>(ItemHeight(state->font));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The disabled colours are chosen per item from its draw state, so state->colours stays
        // untouched and enabling the box needs no restoring.
        if (item->hwndItem == state->inner) {
            DrawLookItemWith(item, (item->itemState & ODS_DISABLED) ? DisabledColours() : state->colours,
                             state->swatch);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The inner box's colour questions are the dialog's to answer.
        return ::SendMessageW(::GetParent(container), message, wParam, lParam);
    case WM_MOUSEWHEEL:
        ForwardWheel(*state, wParam, lParam);
        return 0;
    case kComboWheelTarget:
        state->wheelTarget = reinterpret_cast<HWND>(wParam);
        return 0;
    case kComboItemMode:
        // Any wParam other than kComboSwatches switches the mode off; the repaint makes visible
        // items follow at once.
        state->swatch = wParam == kComboSwatches;
        if (state->inner)
            ::InvalidateRect(state->inner, nullptr, TRUE);
        return 0;
    case kComboEditFont:
        // Without an edit field this and the Enter target below do nothing and return 0.
        return state->edit ? ::SendMessageW(state->edit, WM_SETFONT, wParam, lParam) : 0;
    case kComboEnterTarget:
        return state->edit ? ::SendMessageW(state->edit, kEditEnterTarget, wParam, lParam) : 0;
    // The extra bytes are cleared before the state is deleted, so a later message or a StateOf
    // call finds null and not a dangling pointer.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(container, 0, 0);
        delete state;
        return ::DefWindowProcW(container, message, wParam, lParam);
    }
    return ::DefWindowProcW(container, message, wParam, lParam);
}

} // namespace

// The new box starts empty: items and text of the old one are not copied, so fill it after this
// call. Handles to the old box become invalid on success; on failure the old box is still in
// place, since it is destroyed only near the end.
HWND ApplyComboLook(HWND dialog, int id)
{
    HWND combo = ::GetDlgItem(dialog, id);
    // After a successful call the id belongs to the container, which StateOf recognises, so a
    // second call returns null and does not wrap the box again.
    if (!combo || StateOf(combo))
        return nullptr;
    RECT r;
    ::GetWindowRect(combo, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    RECT dropped{};
    ::SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    LONG style = ::GetWindowLongW(combo, GWL_STYLE);
    // Remembered now because the old box's place in the z-order, which is also the tab order, is
    // lost once it is destroyed.
    HWND before = ::GetWindow(combo, GW_HWNDPREV);

    WNDCLASSEXW wc{};
    wc.lpfnWndProc = ContainerProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(::GetClassLongPtrW(combo, GCLP_HBRBACKGROUND));
    wc.lpszClassName = kClassName;
    if (!RegisterKitClass(wc))
        return nullptr;

    auto owned = std::make_unique<ComboLookState>();
    ComboLookState* state = owned.get();
    state->colours = ComboLookColours();
    // Needed before the inner box is created, because its WM_MEASUREITEM reads this font.
    state->font = reinterpret_cast<HFONT>(::SendMessageW(combo, WM_GETFONT, 0, 0));
    // The list keeps the length the template gave it rather than the closed box's height.
    state->innerHeight = std::max<int>(height, dropped.bottom - dropped.top);
    // The container stands in for the box: a box the dialog template hid or disabled stays so.
    DWORD containerStyle = WS_CHILD | (style & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP));
    HWND container = ::CreateWindowExW(0, kClassName, L"", containerStyle, r.left, r.top, width, height + 3, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), KitModule(), state);
    if (!container)
        return nullptr;
    owned.release();  // the container frees it

    // Fixed-height owner drawing, with the item texts kept so that lookups and drawing both work.
    LONG innerStyle = (style & ~CBS_OWNERDRAWVARIABLE) | CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL |
                      CBS_DISABLENOSCROLL | CBS_HASSTRINGS;
    state->inner = ::CreateWindowExW(0, L"COMBOBOX", L"", innerStyle, 0, 0, width, state->innerHeight, container,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), KitModule(), nullptr);
    // Destroying the container also frees the state through WM_NCDESTROY, so nothing is deleted
    // here.
    if (!state->inner) {
        ::DestroyWindow(container);
        return nullptr;
    }
    ::SendMessageW(state->inner, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    // The closed box keeps the replaced box's height.
    RECT innerRect;
    ::GetWindowRect(state->inner, &innerRect);
    // Index -1 addresses the closed field and not the list items. If the old box was 24 high, the
    // new one is 21 and its field 15, grow is 3 and the field becomes 18. The checks below skip a
    // failed query and a height that would not be positive.
    int field = static_cast<int>(::SendMessageW(state->inner, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    int grow = height - (innerRect.bottom - innerRect.top);
    if (field > 0 && field + grow > 0 && grow != 0)
        ::SendMessageW(state->inner, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + grow);
    ::SetPropW(state->inner, kInnerProp, state);
    // The property is set before the procedure is swapped, since InnerProc without it would go to
    // DefWindowProc and bypass the combo box's own procedure.
    state->innerPrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(state->inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerProc)));

    // The edit field is a child of the combo box; a drop-down list has none and leaves this null.
    state->edit = ::GetWindow(state->inner, GW_CHILD);
    if (state->edit) {
        ApplyEditLookToWindow(state->edit, state->colours);
        ::SendMessageW(state->edit, kLookWheelTarget, reinterpret_cast<WPARAM>(container), 0);
    }
    // Asked before the old box is destroyed, because the focus leaves it then.
    bool hadFocus = ::GetFocus() == combo;
    ::DestroyWindow(combo);
    ::SetWindowPos(container, before ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (hadFocus)
        ::SetFocus(state->inner);
    return container;
}

// After success with a combo box the handle passed in is no longer valid, since that window has
// been replaced. The control is looked up again by parent and id, so its id should be unique among
// its siblings. Other classes give false.
bool ApplyControlLook(HWND control)
{
    wchar_t name[64] = {};
    if (!control || !::GetClassNameW(control, name, 64))
        return false;
    HWND parent = ::GetParent(control);
    int id = ::GetDlgCtrlID(control);
    if (lstrcmpiW(name, L"Edit") == 0)
        return ApplyEditLook(parent, id);
    if (lstrcmpiW(name, L"ComboBox") == 0)
        return ApplyComboLook(parent, id) != nullptr;
    return false;
}

// Works for any window handle, null included, because StateOf checks the class first.
HWND ComboLookInner(HWND container)
{
    ComboLookState* state = StateOf(container);
    return state ? state->inner : nullptr;
}

bool IsComboSwatchMode(HWND container)
{
    ComboLookState* state = StateOf(container);
    return state && state->swatch;
}

} // namespace zrx
