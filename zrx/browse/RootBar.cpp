/*
 * Builds the bars of root buttons and carries out what their clicks, drops and menu items ask for.
 * ButtonProc sits in front of the standard button procedure and passes right clicks and dropped
 * files up to BarProc, which works out the root from the button and selects it, shows its menu or
 * calls the drop hook. The per-root data lives in the root records, while the tips, the balloon,
 * the height and the ejection flag are shared here. A bar must exist before its buttons, which are
 * its child windows.
 */
#include "zrx/browse/RootBar.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windowsx.h>

#include <atomic>

#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/Bands.h"
#include "zrx/browse/Eject.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ImageSetMenuBitmap.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/App.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/NewWindow.h"
#include "zrx/core/Settings.h"
#include "zrx/core/res/resource.h"
#include "zrx/options/ColorTable.h"

namespace zrx {
namespace {

constexpr wchar_t kBarClass[] = L"ZRX_DRIVE_BAR";
// Window property that is present while the pointer's focus rectangle is drawn on the button.
constexpr wchar_t kMarkProp[] = L"ZRX.RootMark";
constexpr UINT_PTR kBalloonTimer = 1;
// Indexes the colour table's brush that fills a button while a drag is over it.
constexpr int kUnderlineColour = 13;

// Atomic because RootButtonsDisabled can be asked from another thread than the one that ejects.
std::atomic<bool> g_ejecting{false};
int g_height = 24;
// One tip window per bar, indexed by the bar's number.
HWND g_tips[3] = {};
// Shared by all bars, but owned by the bar that first showed it.
HWND g_balloon = nullptr;
std::function<void(int, HDROP)> g_dropHook;
MenuBitmapCache g_menuBitmaps(kStripMaskColor);

// Control id 1002 gives root 2; a null handle or a foreign id gives -1.
int RootOfButton(HWND button)
{
    int id = ::GetDlgCtrlID(button) - kRootButtonIdBase;
    return id >= 0 && id < kRootCount ? id : -1;
}

// DrawFocusRect inverts pixels, so a second call on the same rectangle removes the first. Callers
// must keep kMarkProp in step, or the mark is drawn where it should vanish.
void ToggleMark(HWND button)
{
    RECT client{};
    ::GetClientRect(button, &client);
    HDC dc = ::GetDC(button);
    if (dc) {
        ::DrawFocusRect(dc, &client);
        ::ReleaseDC(button, dc);
    }
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure that was replaced, kept in the user data by CreateRootButton. It is null for
    // messages that arrive before it is stored, hence the DefWindowProcW fallback below.
    WNDPROC previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(button, GWLP_USERDATA));
    switch (message) {
    case WM_ZRX_HOVER: {
        RECT client{};
        ::GetClientRect(button, &client);
        // Read as signed values, since a pointer left of or above the button has negative client
        // coordinates.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool inside = ::PtInRect(&client, point) != FALSE;
        bool marked = ::GetPropW(button, kMarkProp) != nullptr;
        // Drawn once when the pointer comes, drawn again (which takes it away) when it goes.
        if (inside != marked && ::IsWindowVisible(button)) {
            ToggleMark(button);
            if (inside)
                ::SetPropW(button, kMarkProp, reinterpret_cast<HANDLE>(1));
            else
                ::RemovePropW(button, kMarkProp);
        }
        return 0;
    }
    // Painting wipes the focus rectangle, so its record goes too; the next hover message then
    // draws it afresh. The message itself still goes on to the button.
    case WM_ERASEBKGND:
    case WM_PAINT:
        ::RemovePropW(button, kMarkProp);
        break;
    // Sent as an ordinary WM_COMMAND with its own notification code, so OnBarCommand handles both
    // mouse buttons in one place.
    case WM_RBUTTONUP:
        ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), kRootButtonRightClick),
                       reinterpret_cast<LPARAM>(button));
        return 0;
    // Replaces lParam with the button's handle, from which the bar tells the root.
    case WM_DROPFILES:
        ::SendMessageW(::GetParent(button), WM_DROPFILES, wParam, reinterpret_cast<LPARAM>(button));
        return 0;
    // The last message a window gets: the property must be removed by hand, and the original
    // procedure is put back before it sees the message.
    case WM_NCDESTROY:
        ::RemovePropW(button, kMarkProp);
        ::SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return ::CallWindowProcW(previous, button, message, wParam, lParam);
    }
    return previous ? ::CallWindowProcW(previous, button, message, wParam, lParam)
                    : ::DefWindowProcW(button, message, wParam, lParam);
}

// Paints from the root's record, so a change there shows up only after the button is repainted.
void DrawButton(const DRAWITEMSTRUCT& item)
{
    int index = static_cast<int>(item.CtlID) - kRootButtonIdBase;
    if (index < 0 || index >= kRootCount)
        return;
    const RootRecord& root = Root(index);
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    if (root.dropHighlight)
        ::FillRect(dc, &rect, AppColors().Brush(kUnderlineColour));
    else
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    if (root.Selected() || (item.itemState & ODS_SELECTED))
        ::DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
    const int height = rect.bottom - rect.top;
    // In a button 24 pixels high, the 16 pixel icon starts 4 pixels from the top.
    const int iconTop = rect.top + (height - 16) / 2;
    if (root.iconList)
        ImageList_Draw(root.iconList, root.iconIndex, dc, rect.left + 4, iconTop, ILD_TRANSPARENT);
    // Drawn at the same place, over the root's own icon.
    if (!root.Ready() && AppImageLists().main)
        ImageList_Draw(AppImageLists().main.get(), kImgNotReady, dc, rect.left + 4, iconTop, ILD_TRANSPARENT);
    // The icon covers pixels 4 to 20 and the text starts at 23. These margins, 23 and 4, are the
    // 27 pixels RootButtonWidth adds, so the two must change together.
    RECT text{rect.left + 23, rect.top, rect.right - 4, rect.bottom};
    SelectObjectScope font(dc, root.Selected() ? App().boldFont.get() : App().normalFont.get());
    int mode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF colour = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(dc, root.label.c_str(), static_cast<int>(root.label.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, mode);
}

// Only deactivates the balloon; the window stays for the next ShowBalloon.
void HideBalloon()
{
    if (g_balloon) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tool is known by its window and id together. The owner is asked for, as the root now
        // shown may sit on another bar than the one that created the balloon.
        tool.hwnd = ::GetParent(g_balloon);
        tool.uId = 1;
        ::SendMessageW(g_balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
}

void ShowBalloon(const RootRecord& root, const std::wstring& text, COLORREF background)
{
    HWND bar = RootBarOf(root.bar).window;
    if (!bar || !root.button)
        return;
    // Created at the first use with a single tracking tool; later calls just change its text,
    // colour, title and position.
    if (!g_balloon) {
        g_balloon = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, bar, nullptr, App().instance, nullptr);
        if (!g_balloon)
            return;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = bar;
        tool.uId = 1;
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(g_balloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = ::GetParent(g_balloon);
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(g_balloon, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(g_balloon, TTM_SETTIPBKCOLOR, background, 0);
    // ImageList_GetIcon makes a new icon that the caller must destroy, which UniqueIcon does at
    // the end of the function.
    UniqueIcon icon(root.iconList ? ImageList_GetIcon(root.iconList, root.iconIndex, ILD_NORMAL) : nullptr);
    ::SendMessageW(g_balloon, TTM_SETTITLEW, reinterpret_cast<WPARAM>(icon ? icon.get() : nullptr),
                   reinterpret_cast<LPARAM>(root.label.c_str()));
    RECT rect{};
    ::GetWindowRect(root.button, &rect);
    ::SendMessageW(g_balloon, TTM_TRACKPOSITION, 0, MAKELPARAM((rect.left + rect.right) / 2, rect.bottom));
    ::SendMessageW(g_balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

EjectSystem& EjectSystemInUse()
{
    // Built at the first ejection and reused by later ones.
    static EjectSystem system = RealEjectSystem();
    return system;
}

// Ejects a drive root, first moving the view off it. With safeRemoval the button is marked not
// ready, balloons report the progress and the state is put back on failure; a plain ejection
// leaves those out. Library roots have no drive letter and are refused.
void EjectRoot(int index, bool safeRemoval)
{
    RootRecord& root = Root(index);
    if (!root.button || index >= kFirstLibraryRoot)
        return;
    // Makes RootButtonsDisabled answer true until the drive has been dealt with. Every path from
    // here on must reach the line that clears it.
    g_ejecting = true;
    // Taken before the not-ready bit is set, so that a failure can restore it.
    const uint32_t keptState = root.state;
    if (safeRemoval) {
        root.state |= ROOT_NOT_READY;
        ::EnableWindow(root.button, FALSE);
        ShowBalloon(root, LangText(L"DRIVE", L"ejectwait", L"The device removing..."), 0xF0F0FF);
    }
    // Selects the system root before the ejection, unless that is the one being ejected or none is
    // known.
    if (CurrentRootIndex() == index) {
        int system = SystemRootIndex();
        if (system >= 0 && system != index)
            DriveSelect(system);
    }
    // Announced before the ejection, while the root is still there for those who have to let go of
    // it.
    RootLeaving().Call(index);
    // Relies on drive roots being numbered by letter: index 4 is "E".
    const wchar_t letter = static_cast<wchar_t>(L'A' + index);
    bool ok = EjectDrive(letter, root.kind == DRIVE_KIND_OPTICAL, Settings().ejectwaitdelay, EjectSystemInUse());
    if (safeRemoval) {
        if (!ok) {
            HideBalloon();
            // The selection may have moved to the system root meanwhile, so that bit is not
            // restored but taken from the current root.
            root.state = keptState & ~ROOT_SELECTED;
            if (CurrentRootIndex() == index)
                root.state |= ROOT_SELECTED;
        } else {
            // On success the not-ready bit stays set. The timer takes the balloon down after two
            // seconds.
            ShowBalloon(root, LangText(L"DRIVE", L"safetyeject", L"The device can be safely removed."), 0xF0FFF0);
            ::SetTimer(RootBarOf(root.bar).window, kBalloonTimer, 2000, nullptr);
            LayOutRootBar(root.bar);
        }
    }
    ::EnableWindow(root.button, TRUE);
    RepaintRootButton(root);
    // Cleared before the message box, which would otherwise keep the buttons disabled until it is
    // closed.
    g_ejecting = false;
    if (!ok)
        ShowLangMessageBox(L"DRIVE", L"error_safetyeject", nullptr, nullptr, L"The device cannot be removed.",
                           MB_OK | MB_ICONWARNING);
}

void OnBarCommand(HWND bar, WORD id, WORD notify, HWND button)
{
    int index = static_cast<int>(id) - kRootButtonIdBase;
    if (index < 0 || index >= kRootCount || !Root(index).button)
        return;
    if (notify == kRootButtonRightClick) {
        // A root that is not ready gets no menu.
        if (!Root(index).Ready())
            return;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ShowRootMenu(index, cursor);
        return;
    }
    if (notify == BN_CLICKED) {
        // Ends a drag highlight that may still be set when the button is clicked.
        Root(index).dropHighlight = false;
        DriveSelect(index);
    }
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnBarCommand(bar, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // The tools are registered with TTF_IDISHWND, so idFrom holds the button's handle and
            // not a number.
            int index = RootOfButton(reinterpret_cast<HWND>(header->idFrom));
            // Static because the tip control reads the pointer after this handler has returned;
            // the next request overwrites the text.
            static std::wstring tip;
            tip = index >= 0 ? RootTipText(Root(index)) : std::wstring();
            info->lpszText = tip.data();
            return 0;
        }
        break;
    }
    case WM_DROPFILES: {
        int index = RootOfButton(reinterpret_cast<HWND>(lParam));
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        // With a hook set, the drop handle passes to it and is not freed here; otherwise
        // DragFinish must release it.
        if (index >= 0 && g_dropHook)
            g_dropHook(index, drop);
        else
            ::DragFinish(drop);
        return 0;
    }
    case WM_TIMER:
        // Windows timers repeat, so this one is stopped at its first tick.
        if (wParam == kBalloonTimer) {
            ::KillTimer(bar, kBalloonTimer);
            HideBalloon();
            return 0;
        }
        break;
    // The tips and the balloon are owned by the bar and destroyed with it. Clearing the handles
    // keeps later calls from using dead windows and lets the balloon be created again.
    case WM_DESTROY:
        for (HWND& tip : g_tips)
            if (tip && ::GetParent(tip) == bar)
                tip = nullptr;
        if (g_balloon && ::GetParent(g_balloon) == bar)
            g_balloon = nullptr;
        break;
    }
    return ::DefWindowProcW(bar, message, wParam, lParam);
}

} // namespace

// Stores the window in the bar's state, where the buttons look for their parent. The result is
// null when creation fails, and the state then holds null as well.
HWND CreateRootBar(HWND rebar, int bar)
{
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    RegisterKitPanelClass(kBarClass, BarProc);
    HWND window = ::CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 8, g_height, rebar,
                                    nullptr, instance, nullptr);
    RootBarState& state = RootBarOf(bar);
    state.window = window;
    if (window) {
        g_tips[bar] = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                        instance, nullptr);
        // Setting a maximum width is also what lets a tip break into several lines.
        if (g_tips[bar])
            ::SendMessageW(g_tips[bar], TTM_SETMAXTIPWIDTH, 0, 600);
    }
    return window;
}

// Creates the button hidden and at the origin, so it has to be placed and shown afterwards. The
// handle is returned but not stored in root.button. ButtonProc is put in front of the standard
// procedure, whose address goes into the user data.
HWND CreateRootButton(RootRecord& root)
{
    HWND bar = RootBarOf(root.bar).window;
    if (!bar)
        return nullptr;
    HWND button = ::CreateWindowExW(WS_EX_ACCEPTFILES, L"BUTTON", root.label.c_str(), WS_CHILD | BS_OWNERDRAW, 0, 0,
                                    RootButtonWidth(root), g_height, bar,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRootButtonIdBase + root.index)),
                                    App().instance, nullptr);
    if (!button)
        return nullptr;
    ::SetWindowLongPtrW(button, GWLP_USERDATA, ::SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
    if (HWND tip = g_tips[root.bar]) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = bar;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        // No text is stored: the tip asks the bar with TTN_GETDISPINFOW each time, so it reflects
        // the record as it is then.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return button;
}

// Takes the tool out of the tip while the button's handle is still valid, then destroys the
// window. A second call does nothing, as the handle is cleared.
void DestroyRootButton(RootRecord& root)
{
    if (!root.button)
        return;
    if (HWND tip = g_tips[std::clamp(root.bar, 0, 2)]) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = ::GetParent(root.button);
        tool.uId = reinterpret_cast<UINT_PTR>(root.button);
        ::SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::DestroyWindow(root.button);
    root.button = nullptr;
}

void RepaintRootButton(const RootRecord& root)
{
    if (root.button)
        ::InvalidateRect(root.button, nullptr, TRUE);
}

// Measures in the font DrawButton will use, so a selected root, drawn in bold, can need a wider
// button. A label 40 pixels wide gives 67.
int RootButtonWidth(const RootRecord& root)
{
    // Before the button exists, the bar's device context serves for measuring.
    HWND reference = root.button ? root.button : RootBarOf(root.bar).window;
    WindowDC dc(reference);
    SIZE size{};
    if (dc) {
        SelectObjectScope font(dc.get(), root.Selected() ? App().boldFont.get() : App().normalFont.get());
        ::GetTextExtentPoint32W(dc.get(), root.label.c_str(), static_cast<int>(root.label.size()), &size);
    }
    return size.cx + 27;
}

// Not below 16, the height of the icon. Windows that already exist are not resized here; the value
// is used when new ones are created.
void SetRootBarHeight(int height) { g_height = std::max(height, 16); }
int RootBarHeight() { return g_height; }

// Sends the position to every button in the slots, not just the one under the pointer, because the
// button just left must erase its mark. The drawing happens in ButtonProc, on the thread that owns
// the button.
void RootButtonsHover(POINT screen)
{
    for (int bar = 0; bar < 3; ++bar) {
        const RootBarState& state = RootBarOf(bar);
        if (!state.window)
            continue;
        for (int index : state.slots) {
            // A negative slot holds no root.
            if (index < 0)
                continue;
            HWND button = Root(index).button;
            if (!button)
                continue;
            RECT barRect{};
            ::GetWindowRect(state.window, &barRect);
            ::MapWindowPoints(nullptr, button, reinterpret_cast<POINT*>(&barRect), 2);
            POINT client = screen;
            ::ScreenToClient(button, &client);
            ::SendMessageW(button, WM_ZRX_HOVER, reinterpret_cast<WPARAM>(&barRect), MAKELPARAM(client.x, client.y));
        }
    }
}

bool RootButtonsDisabled() { return g_ejecting.load(); }

void ClearRootButtonMarks()
{
    for (const RootRecord& root : Roots()) {
        // Toggling a button without the property would draw a mark instead of removing one.
        if (root.button && ::GetPropW(root.button, kMarkProp)) {
            ToggleMark(root.button);
            ::RemovePropW(root.button, kMarkProp);
        }
    }
}

void SetRootDropHighlight(int root, bool on)
{
    // An unchanged state returns early, which spares a repaint for each repeated drag message.
    if (root < 0 || root >= kRootCount || Root(root).dropHighlight == on)
        return;
    Root(root).dropHighlight = on;
    RepaintRootButton(Root(root));
}

// At most one device item survives: safe removal for removable and USB drives, eject for optical
// ones. Other kinds and library roots lose both along with the separator.
RootMenuShape RootMenuFor(int index, uint32_t kind)
{
    RootMenuShape shape;
    if (index >= kFirstLibraryRoot) {
        shape.separator = shape.eject = shape.safeRemoval = false;
        return shape;
    }
    switch (kind) {
    case DRIVE_KIND_REMOVABLE:
    case DRIVE_KIND_USB_FIXED:
    case DRIVE_KIND_USB_REMOVABLE:
        shape.eject = false;
        shape.suffixed = IDM_ROOT_SAFE_REMOVAL;
        break;
    case DRIVE_KIND_OPTICAL:
        shape.safeRemoval = false;
        shape.suffixed = IDM_ROOT_EJECT;
        break;
    default:
        shape.separator = shape.eject = shape.safeRemoval = false;
        break;
    }
    return shape;
}

// "Eject(&E)" with "Data (E:)" becomes "Eject - Data (E:)". Without a "(" the whole item text is
// kept, since substr accepts npos.
std::wstring DeviceItemText(const std::wstring& itemText, const std::wstring& displayText)
{
    return itemText.substr(0, itemText.find(L'(')) + L" - " + displayText;
}

void ShowRootMenu(int index, POINT screen)
{
    RootRecord& root = Root(index);
    HWND main = App().mainWindow;
    UniqueMenu menu(::LoadMenuW(App().instance, MAKEINTRESOURCEW(IDR_DRIVE_MENU)));
    HMENU popup = menu ? ::GetSubMenu(menu.get(), 0) : nullptr;
    if (!popup)
        return;
    RootMenuShape shape = RootMenuFor(index, root.kind);
    // Removed by position, so this has to come before the other deletions, which could shift the
    // items.
    if (!shape.separator)
        ::DeleteMenu(popup, 2, MF_BYPOSITION);
    if (!shape.eject)
        ::DeleteMenu(popup, IDM_ROOT_EJECT, MF_BYCOMMAND);
    if (!shape.safeRemoval)
        ::DeleteMenu(popup, IDM_ROOT_SAFE_REMOVAL, MF_BYCOMMAND);
    if (shape.suffixed) {
        wchar_t text[128] = {};
        ::GetMenuStringW(popup, shape.suffixed, text, 128, MF_BYCOMMAND);
        std::wstring label = DeviceItemText(text, root.displayText);
        ::ModifyMenuW(popup, shape.suffixed, MF_BYCOMMAND | MF_STRING, shape.suffixed, label.c_str());
    }
    ::SetMenuDefaultItem(popup, IDM_ROOT_OPEN, FALSE);
    const struct { UINT id; int image; } pictures[] = {
        {IDM_ROOT_NEW_WINDOW, 18}, {IDM_ROOT_EJECT, 19}, {IDM_ROOT_SAFE_REMOVAL, 17}};
    // Setting a bitmap on an item that was deleted above simply fails, so the full list can be
    // used for every shape.
    for (const auto& p : pictures) {
        if (HBITMAP bitmap = CommandImageList() ? g_menuBitmaps.Get(CommandImageList(), p.image) : nullptr) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP;
            info.hbmpItem = bitmap;
            ::SetMenuItemInfoW(popup, p.id, FALSE, &info);
        }
    }
    // The properties item shows the root's own icon.
    if (HBITMAP own = root.iconList ? g_menuBitmaps.Get(root.iconList, root.iconIndex) : nullptr) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = own;
        ::SetMenuItemInfoW(popup, IDM_ROOT_PROPERTIES, FALSE, &info);
    }
    // TPM_RETURNCMD hands back the chosen id instead of posting WM_COMMAND; zero means the menu
    // was dismissed.
    UINT command = static_cast<UINT>(::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                                      screen.y, 0, main ? main : RootBarOf(root.bar).window, nullptr));
    if (command)
        RunRootCommand(index, command);
}

void RunRootCommand(int index, UINT command)
{
    RootRecord& root = Root(index);
    HWND main = App().mainWindow;
    switch (command) {
    case IDM_ROOT_OPEN:
        ::ShellExecuteW(main, L"open", root.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        break;
    case IDM_ROOT_NEW_WINDOW: {
        // Stays at zero when the root has no button; otherwise the new window is given the
        // button's lower left corner.
        RECT rect{};
        if (root.button)
            ::GetWindowRect(root.button, &rect);
        // Prefers the folder last shown in this root and falls back to the root itself.
        OpenInNewWindow(main, root.currentPath.empty() ? root.path : root.currentPath, POINT{rect.left, rect.bottom},
                        DefaultNewWindowEnvironment());
        break;
    }
    case IDM_ROOT_EJECT:
        EjectRoot(index, false);
        break;
    case IDM_ROOT_SAFE_REMOVAL:
        EjectRoot(index, true);
        break;
    case IDM_ROOT_PROPERTIES:
        ::SHObjectProperties(main, SHOP_FILEPATH, root.path.c_str(), nullptr);
        break;
    }
}

// Returned by reference so that the owner of the feature can assign its handler. While it is
// empty, BarProc discards dropped files.
std::function<void(int, HDROP)>& RootDropHook() { return g_dropHook; }

} // namespace zrx
