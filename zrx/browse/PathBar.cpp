/*
 * Shows a bar with an editable path box and Play, Prev and Next buttons, and opens the paths
 * chosen or typed there. g_history is the master copy of the paths: the box is refilled from it,
 * and a choice or a step selects in it first and then opens the selected entry. Commands from the
 * box and the buttons go up to the main window, and RunPathCommand carries them out. Text is
 * resolved to a folder, which is opened, or to a file, whose folder is opened before the file is
 * selected in the list. The window handles are shared by all functions here, so there can be one
 * bar at a time.
 */
#include "zrx/browse/PathBar.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "common/ComboLook.h"
#include "common/EnvironmentText.h"
#include "common/Language.h"
#include "common/LongPath.h"
#include "common/MessageBox.h"
#include "common/TipWindow.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/PathEntry.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Settings.h"

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_PATH_BAR";
constexpr int kBoxWidth = 160;
constexpr UINT_PTR kTipTimer = 1;
constexpr DWORD kTipShowMs = 3000;

// Null until CreatePathBar runs and again after WM_DESTROY, so the helpers test them before use.
// The history is not tied to the window and can be filled before it exists.
HWND g_bar = nullptr;
HWND g_box = nullptr;      // the look's container (id 1330)
HWND g_buttons = nullptr;  // Play, Prev, Next
HWND g_tip = nullptr;
UniqueImageList g_images;
PathHistory g_history;

// Prefers the menu's text for the same command, without its mnemonic mark; `fallback` serves when
// the table, the entry or its text is missing.
std::wstring ButtonLabel(const wchar_t* fallback, UINT id)
{
    if (LangEntry* entry = MenuTable() ? FindLangEntry(MenuTable(), nullptr, static_cast<int>(id)) : nullptr) {
        std::wstring text = entry->value;
        StripMnemonic(text);
        if (!text.empty())
            return text;
    }
    return fallback;
}

HWND Inner() { return g_box ? ComboLookInner(g_box) : nullptr; }

// The buttons stand in one row from the left, so the right edge of the last one is the width they
// need; 0 without buttons.
int ButtonsWidth()
{
    int count = g_buttons ? static_cast<int>(::SendMessageW(g_buttons, TB_BUTTONCOUNT, 0, 0)) : 0;
    RECT rect{};
    if (count > 0 && ::SendMessageW(g_buttons, TB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&rect)))
        return rect.right;
    return 0;
}

void Layout()
{
    if (!g_bar)
        return;
    RECT client{};
    ::GetClientRect(g_bar, &client);
    int buttons = ButtonsWidth();
    // The box gets what the buttons leave, less a gap of 2: a client width of 242 with 80 for
    // buttons gives 160. At a width of 100 the box stays at 40 and the buttons run past the right
    // edge.
    int box = std::max(40, static_cast<int>(client.right) - buttons - 2);
    if (g_box)
        ::SetWindowPos(g_box, nullptr, 0, 0, box, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    if (g_buttons)
        ::SetWindowPos(g_buttons, nullptr, box + 2, 0, buttons, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Adds the entries in history order, so an index in the box is also an index in g_history;
// RunPathCommand relies on that. CB_SETCURSEL sends no CBN_SELCHANGE, so refilling opens nothing.
void FillBox()
{
    HWND inner = Inner();
    if (!inner)
        return;
    ::SendMessageW(inner, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& entry : g_history.Entries())
        ::SendMessageW(inner, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    ::SendMessageW(inner, CB_SETCURSEL, static_cast<WPARAM>(g_history.Selected()), 0);
}

// The tip window is made on first use and kept. Setting the timer again under the same id restarts
// it, so a second tip also gets its full 3 seconds.
void ShowTip(const std::wstring& text)
{
    if (!g_tip)
        g_tip = CreateTipWindow(g_bar, App().instance, kTipShadow);
    if (!g_tip || !g_box)
        return;
    RECT rect{};
    ::GetWindowRect(g_box, &rect);
    ShowTipWindow(g_tip, text, POINT{rect.left, rect.bottom + 2});
    ::SetTimer(g_bar, kTipTimer, kTipShowMs, nullptr);
}

// The probe handed to ResolvePathEntry; no value means the path could not be examined.
std::optional<DWORD> EntryAttributes(const std::wstring& path)
{
    FindRecord record;
    if (!Lister().Examine(path, record))
        return std::nullopt;
    return record.attributes;
}

void FocusFor(bool folder)
{
    HWND target = folder ? FolderTreeWindow(kMainTreeView) : CallLink(ListLinks().window, static_cast<HWND>(nullptr));
    if (target)
        ::SetFocus(target);
}

void OpenSelected()
{
    int selected = g_history.Selected();
    if (selected < 0 || selected >= static_cast<int>(g_history.Entries().size()))
        return;
    // A copy, so the text stays valid even if opening the path changes the history.
    std::wstring text = g_history.Entries()[static_cast<size_t>(selected)];
    // Without `execute`, so moving through the history selects a file but does not start it. The
    // focus stays where it is when nothing was opened.
    int result = OpenPathEntry(text, false);
    if (result != kPathEntryNothing)
        FocusFor(result == kPathEntryFolder);
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
        // The box's and the buttons' commands are the main window's.
        if (App().mainWindow)
            return ::SendMessageW(App().mainWindow, message, wParam, lParam);
        return 0;
    case WM_TIMER:
        // A window timer repeats until it is killed, so it is stopped at its first tick.
        if (wParam == kTipTimer) {
            ::KillTimer(bar, kTipTimer);
            if (g_tip)
                HideTipWindow(g_tip);
            return 0;
        }
        break;
    // The child windows still exist at this point. With the handles cleared, later calls such as
    // Layout and FillBox return without touching them.
    case WM_DESTROY:
        if (g_tip)
            ::DestroyWindow(g_tip);
        g_tip = nullptr;
        g_bar = g_box = g_buttons = nullptr;
        return 0;
    }
    return ::DefWindowProcW(bar, message, wParam, lParam);
}

} // namespace

// Null is returned when the bar itself cannot be made; without the combo box or the toolbar the
// bar still comes up with the rest.
HWND CreatePathBar(HWND parent)
{
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    RegisterKitPanelClass(kClass, BarProc);
    g_bar = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kBoxWidth + 80, 24, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(803)), instance, nullptr);
    if (!g_bar)
        return nullptr;
    // For a drop-down combo box the height of 300 includes the opened list, not just the visible
    // field.
    HWND combo = ::CreateWindowExW(0, L"COMBOBOX", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0,
                                   kBoxWidth, 300, g_bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDM_PATH_KEY)),
                                   instance, nullptr);
    if (combo && App().normalFont)
        ::SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(App().normalFont.get()), FALSE);
    g_box = combo ? ApplyComboLook(g_bar, IDM_PATH_KEY) : nullptr;
    if (!g_box)
        g_box = combo;  // the plain box still works
    // The kCombo messages are for the look's container, so they are skipped when the plain box
    // stands in for it.
    if (g_box && g_box != combo) {
        ::SendMessageW(g_box, kComboEnterTarget, IDM_EXECUTE_PATH, reinterpret_cast<LPARAM>(App().mainWindow));
        ::SendMessageW(g_box, kComboWheelTarget, reinterpret_cast<WPARAM>(App().mainWindow), 0);
        if (App().normalFont)
            ::SendMessageW(g_box, kComboEditFont, reinterpret_cast<WPARAM>(App().normalFont.get()), FALSE);
    }

    g_buttons = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                  WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                      CCS_NORESIZE | CCS_NOPARENTALIGN,
                                  kBoxWidth + 2, 0, 80, 24, g_bar, nullptr, instance, nullptr);
    // TB_BUTTONSTRUCTSIZE has to come before any button is added. With mixed buttons in list
    // style, a label without BTNS_SHOWTEXT is not drawn beside its image but serves as the
    // tooltip.
    if (g_buttons) {
        ::SendMessageW(g_buttons, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        ::SendMessageW(g_buttons, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
        // A toolbar does not own its image list, so g_images keeps it alive beyond this function.
        g_images = AppImageSet().LoadStrip(kStripPath);
        if (g_images)
            ::SendMessageW(g_buttons, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_images.get()));
        // The buttons receive pointers to these texts; static storage keeps them in place after
        // the function returns.
        static std::wstring labels[3];
        labels[0] = ButtonLabel(L"Play", IDM_EXECUTE_PATH);
        labels[1] = ButtonLabel(L"Prev", IDM_PATH_BEFORE);
        labels[2] = ButtonLabel(L"Next", IDM_PATH_AFTER);
        TBBUTTON buttons[3] = {};
        const struct { UINT id; int image; } spec[3] = {{IDM_EXECUTE_PATH, 3}, {IDM_PATH_BEFORE, 1}, {IDM_PATH_AFTER, 2}};
        for (int i = 0; i < 3; ++i) {
            buttons[i].iBitmap = spec[i].image;
            buttons[i].idCommand = static_cast<int>(spec[i].id);
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = BTNS_BUTTON;
            buttons[i].iString = reinterpret_cast<INT_PTR>(labels[i].c_str());
        }
        ::SendMessageW(g_buttons, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
        ::SendMessageW(g_buttons, TB_AUTOSIZE, 0, 0);
    }
    // Comes after the buttons are added, because their width is measured from the toolbar.
    Layout();
    return g_bar;
}

HWND PathBarWindow() { return g_bar; }
// The combo inside the look when there is one, else g_box itself, which may be the plain combo
// box.
HWND PathBox() { return Inner() ? Inner() : g_box; }

int PathBarIdealWidth() { return kBoxWidth + 2 + ButtonsWidth(); }

// Records `path` in the history, which is limited by the `historycount` setting, and shows it;
// before the bar exists just the history changes. Equal start and end in EM_SETSEL put the caret
// behind the text without selecting it.
int SetPathText(const std::wstring& path, bool caretAtEnd)
{
    int index = g_history.Set(path, Settings().historycount);
    FillBox();
    if (caretAtEnd) {
        if (HWND inner = Inner()) {
            if (HWND edit = ::GetWindow(inner, GW_CHILD)) {
                int length = ::GetWindowTextLengthW(edit);
                ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
            }
        }
    }
    return index;
}

const PathHistory& PathBarHistory() { return g_history; }

// Answers what was opened: nothing, a folder or a file. `execute` matters for files alone, as a
// folder returns earlier.
int OpenPathEntry(const std::wstring& text, bool execute)
{
    std::optional<PathEntryTarget> target = ResolvePathEntry(text, EntryAttributes);
    if (!target)
        return kPathEntryNothing;
    if (target->folder)
        return OpenPathInRoot(target->path) ? kPathEntryFolder : kPathEntryNothing;
    // "C:\a\b.txt" splits after its last backslash into the folder "C:\a\" and the name "b.txt".
    std::wstring plain = WithoutTrailingSlash(target->path);
    size_t slash = plain.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return kPathEntryNothing;
    std::wstring folder = plain.substr(0, slash + 1);
    std::wstring name = plain.substr(slash + 1);
    {
        // The list must hold the folder on return to put the cursor on the file.
        SynchronousFolderHandOff now;
        if (!OpenPathInRoot(folder))
            return kPathEntryNothing;
    }
    // Must follow the opening of the folder, since the name is looked for in the list shown then.
    // The file is started, if asked, with that folder as its working directory.
    CallLink(ListLinks().selectEntry, false, name);
    if (execute)
        ::ShellExecuteW(App().mainWindow, nullptr, plain.c_str(), target->arguments.empty() ? nullptr : target->arguments.c_str(),
                        folder.c_str(), SW_SHOWNORMAL);
    return kPathEntryFile;
}

bool RecordStartupFolder(const std::wstring& folder)
{
    // Copied before SetStartupFolder runs, so that the former value can be put back. A folder that
    // differs from it in letter case alone counts as already recorded.
    std::wstring held = Settings().startup;
    if (::CompareStringOrdinal(held.c_str(), -1, folder.c_str(), -1, TRUE) == CSTR_EQUAL)
        return true;
    if (SetStartupFolder(kStartupGlobal, folder))
        return true;
    Settings().startup = held;  // not written: the next try writes again
    return false;
}

void RunPathCommand(HWND main, UINT id, UINT notify)
{
    switch (id) {
    case IDM_PATH_KEY:
        // Other notifications of the box, such as those for typing, fall through both branches; 0
        // is a plain command and puts the focus in the box.
        if (notify == CBN_SELCHANGE) {
            HWND inner = Inner();
            int selected = inner ? static_cast<int>(::SendMessageW(inner, CB_GETCURSEL, 0, 0)) : -1;
            if (selected >= 0) {
                g_history.Select(selected);
                OpenSelected();
            }
        } else if (notify == 0) {
            if (HWND box = PathBox())
                ::SetFocus(box);
        }
        break;
    case IDM_PATH_BEFORE:
    case IDM_PATH_AFTER:
        // Before moves one entry up in index and After one down; when no step is possible nothing
        // is opened again.
        if (g_history.Step(id == IDM_PATH_BEFORE ? 1 : -1)) {
            if (HWND inner = Inner())
                ::SendMessageW(inner, CB_SETCURSEL, static_cast<WPARAM>(g_history.Selected()), 0);
            OpenSelected();
        }
        break;
    case IDM_EXECUTE_PATH: {
        HWND box = PathBox();
        int length = box ? ::GetWindowTextLengthW(box) : 0;
        // GetWindowTextW also writes a terminator, so three characters need a buffer of four,
        // which is cut back to three afterwards.
        std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
        if (box)
            ::GetWindowTextW(box, text.data(), length + 1);
        text.resize(static_cast<size_t>(std::max(length, 0)));
        std::wstring expanded = ExpandEnvironmentText(text);
        // Resolved here as well because OpenPathEntry reports just the kind of target. On success
        // the box shows the resolved path without its arguments; on failure the typed text stays
        // for correction.
        std::optional<PathEntryTarget> target = ResolvePathEntry(expanded, EntryAttributes);
        if (OpenPathEntry(expanded, true) != kPathEntryNothing && target)
            SetPathText(target->path, true);
        break;
    }
    case IDM_SET_STARTUP: {
        RootRecord* root = CurrentRoot();
        if (!root)
            break;
        // Falls back to the root's own path while no current folder is set.
        std::wstring folder = root->currentPath.empty() ? root->path : root->currentPath;
        if (RecordStartupFolder(folder))
            ShowTip(LangText(L"PATHBAR", L"error_savestartup", L"The current folder has been recorded for startup."));
        else
            ShowLangMessageBox(L"PATHBAR", L"error_writestartup", main, nullptr,
                               L"The startup folder could not be recorded.", MB_OK | MB_ICONWARNING);
        break;
    }
    }
}

} // namespace zrx
