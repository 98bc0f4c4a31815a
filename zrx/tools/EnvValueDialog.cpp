/*
 * Shows the program variables and the environment variables in two lists behind tabs and copies a
 * name or a value to the clipboard. ShowEnvValueDialog first refreshes the variables that depend
 * on the current folder and entry, then runs the dialog with a state object on its stack. At
 * WM_INITDIALOG the procedure stores the pointer to that state, and Initialise measures the
 * template, fills both lists and lays them out. Later messages resize the controls through Layout,
 * swap the lists through ShowPage or copy from the visible list. InitCommandVariables must have
 * run before, or the lasting program values show as empty.
 */
#include "zrx/tools/EnvValueDialog.h"

#include <commctrl.h>

#include <algorithm>

#include "common/Dialog.h"
#include "common/Format.h"
#include "common/Language.h"
#include "common/ListLook.h"
#include "common/LongPath.h"
#include "common/UiContext.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/tools/CommandVariables.h"

namespace zrx {
namespace {

constexpr int kEnvValueTemplate = 11100;
constexpr int kTabs = 11110, kEnvironmentList = 11111, kProgramList = 11112, kCopyValue = 11121, kCopyPath = 11122;
const wchar_t kSection[] = L"DIALOG_VALUE";
constexpr int kMinimumLastColumn = 60;

// Measured once by Initialise, before any control moves, and only read afterwards by Layout and
// the size limit.
struct EnvValueState {
    SIZE minimum{};
    // Gaps of the initial layout, kept while the dialog is resized.
    int margin = 0;
    int buttonGap = 0;    // from the buttons' bottom to the client bottom
    int cancelRight = 0;  // from Cancel's right edge to the client right
    // From the bottom of the tab control to the top of the buttons.
    int tabToButtons = 0;
};

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

RECT ChildRect(HWND dialog, int id)
{
    RECT rect{};
    ::GetWindowRect(Item(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND VisibleList(HWND dialog)
{
    // Tab 1 is the environment page; any other answer, including -1 for no selection, means the
    // program list. Initialise inserts the tabs in this order.
    return Item(dialog, TabCtrl_GetCurSel(Item(dialog, kTabs)) == 1 ? kEnvironmentList : kProgramList);
}

void UpdateButtons(HWND dialog)
{
    // Only the visible list counts, so the buttons must be updated after a change of page as well
    // as after a change of selection.
    bool selected = ListView_GetNextItem(VisibleList(dialog), -1, LVNI_SELECTED) >= 0;
    ::EnableWindow(Item(dialog, kCopyValue), selected);
    ::EnableWindow(Item(dialog, kCopyPath), selected);
}

void ShowPage(HWND dialog)
{
    // Both lists fill the same rectangle, so one has to be hidden whenever the other is shown.
    bool environment = TabCtrl_GetCurSel(Item(dialog, kTabs)) == 1;
    ::ShowWindow(Item(dialog, kProgramList), environment ? SW_HIDE : SW_SHOW);
    ::ShowWindow(Item(dialog, kEnvironmentList), environment ? SW_SHOW : SW_HIDE);
    UpdateButtons(dialog);
}

void AddColumns(HWND list, std::initializer_list<std::wstring> titles)
{
    int index = 0;
    for (const std::wstring& title : titles) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM};
        // A starting width only; FitLastColumn later replaces that of the last column.
        column.cx = 100;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        column.iSubItem = index;
        ListView_InsertColumn(list, index++, &column);
    }
}

void FillList(HWND list, const std::vector<VariableRow>& rows, int columns)
{
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // For a list that stores its own items this only reserves room, which makes the inserts below
    // cheaper.
    ListView_SetItemCount(list, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMW item{LVIF_TEXT};
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(rows[i].name.c_str());
        // The other columns are set at the index the list returns, which can differ from the row
        // number if the list sorts.
        int at = ListView_InsertItem(list, &item);
        ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(rows[i].value.c_str()));
        if (columns > 2)
            ListView_SetItemText(list, at, 2, const_cast<wchar_t*>(rows[i].description.c_str()));
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// The last column takes the rest of the list's width.
void FitLastColumn(HWND list)
{
    int columns = Header_GetItemCount(ListView_GetHeader(list));
    if (columns <= 0)
        return;
    RECT client{};
    ::GetClientRect(list, &client);  // without the scroll bars
    // With 500 pixels and two columns of 100 the last one gets 300. With 220 only 20 would remain,
    // so it gets the minimum of 60 and the list scrolls sideways.
    int rest = client.right - client.left;
    for (int i = 0; i < columns - 1; ++i)
        rest -= ListView_GetColumnWidth(list, i);
    ListView_SetColumnWidth(list, columns - 1, std::max(rest, kMinimumLastColumn));
}

std::wstring Describe(const wchar_t* name)
{
    std::wstring text = LangText(kSection, name, L"");
    StripMnemonic(text);
    return text;
}

std::vector<VariableRow> ProcessEnvironmentRows()
{
    wchar_t* block = ::GetEnvironmentStringsW();
    if (!block)
        return {};
    // The block ends with an empty string: find its end once, then parse a bounded view.
    size_t length = 0;
    // For "A=1", zero, "B=2", zero, zero the loop stops at length 7, the first of the two closing
    // zeros; adding 2 takes both into the view.
    while (block[length] || block[length + 1])
        ++length;
    // The rows hold copies of the text, so the block can be freed before they are returned.
    std::vector<VariableRow> rows = EnvironmentRows(std::wstring_view(block, length + 2));
    ::FreeEnvironmentStringsW(block);
    return rows;
}

void Layout(HWND dialog, const EnvValueState& state)
{
    RECT client{};
    ::GetClientRect(dialog, &client);
    RECT copy = ChildRect(dialog, kCopyValue), path = ChildRect(dialog, kCopyPath), cancel = ChildRect(dialog, IDCANCEL);
    int buttonHeight = copy.bottom - copy.top;
    // The buttons keep their distance from the bottom edge: a client height of 300, a gap of 10
    // and a height of 24 put them at 266.
    int buttonTop = client.bottom - state.buttonGap - buttonHeight;
    // Six windows are moved in one step: three buttons, the tab control and both lists.
    HDWP positions = ::BeginDeferWindowPos(6);
    auto place = [&](int id, int x, int y, int width, int height) {
        // Each call may return a new handle, or null on failure. After a failure the remaining
        // moves are skipped, and the batch must not be ended.
        if (positions)
            positions = ::DeferWindowPos(positions, Item(dialog, id), nullptr, x, y, width, height,
                                         SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(kCopyValue, copy.left, buttonTop, copy.right - copy.left, buttonHeight);
    place(kCopyPath, path.left, buttonTop, path.right - path.left, buttonHeight);
    int cancelWidth = cancel.right - cancel.left;
    place(IDCANCEL, client.right - state.cancelRight - cancelWidth, buttonTop, cancelWidth, buttonHeight);
    RECT tab{state.margin, state.margin, client.right - state.margin, buttonTop - state.tabToButtons};
    // A very small window could make these sizes negative, so they stop at zero.
    place(kTabs, tab.left, tab.top, std::max<int>(0, tab.right - tab.left), std::max<int>(0, tab.bottom - tab.top));
    // This turns the tab control's outer rectangle into the area below its labels, so the tabs
    // must have been inserted before.
    TabCtrl_AdjustRect(Item(dialog, kTabs), FALSE, &tab);
    // The hidden list is sized too, so ShowPage needs no layout of its own.
    for (int id : {kProgramList, kEnvironmentList})
        place(id, tab.left, tab.top, std::max<int>(0, tab.right - tab.left), std::max<int>(0, tab.bottom - tab.top));
    if (positions)
        ::EndDeferWindowPos(positions);
    // The lists must already have their new size, because the column width is taken from their
    // client area.
    for (int id : {kProgramList, kEnvironmentList})
        FitLastColumn(Item(dialog, id));
}

void Initialise(HWND dialog, EnvValueState& state)
{
    TranslateSection(dialog, kSection);
    RECT window{};
    ::GetWindowRect(dialog, &window);
    // The dialog can shrink to three quarters of its initial size: 800 by 600 gives 600 by 450.
    state.minimum = {(window.right - window.left) * 3 / 4, (window.bottom - window.top) * 3 / 4};
    RECT client{}, tabs = ChildRect(dialog, kTabs), copy = ChildRect(dialog, kCopyValue),
         cancel = ChildRect(dialog, IDCANCEL);
    ::GetClientRect(dialog, &client);
    // These gaps have to be taken before the first call of Layout, which moves the very controls
    // they are measured from.
    state.margin = tabs.left;
    state.buttonGap = client.bottom - copy.bottom;
    state.cancelRight = client.right - cancel.right;
    state.tabToButtons = copy.top - tabs.bottom;

    HWND tab = Item(dialog, kTabs);
    std::wstring pages[] = {LangText(kSection, L"title_program", L"Program Variables"),
                            LangText(kSection, L"title_environment", L"Environment Variables")};
    for (int i = 0; i < 2; ++i) {
        TCITEMW item{TCIF_TEXT};
        item.pszText = pages[i].data();
        TabCtrl_InsertItem(tab, i, &item);
    }
    // The lists lie over the tab control: it goes to the bottom so that they take the clicks.
    ::SetWindowPos(tab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    std::wstring name = LangText(kSection, L"title_name", L"Name"), value = LangText(kSection, L"title_value", L"Value"),
                 description = LangText(kSection, L"title_description", L"Description");
    AddColumns(Item(dialog, kProgramList), {name, value, description});
    AddColumns(Item(dialog, kEnvironmentList), {name, value});
    FillList(Item(dialog, kProgramList), ProgramVariableRows(Describe), 3);
    FillList(Item(dialog, kEnvironmentList), ProcessEnvironmentRows(), 2);

    // The layout follows the filling, since a vertical scroll bar narrows the space left for the
    // last column.
    Layout(dialog, state);
    TabCtrl_SetCurSel(tab, 0);
    ShowPage(dialog);
    CentreOnOwner(dialog);
}

void CopyColumn(HWND dialog, int column)
{
    HWND list = VisibleList(dialog);
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0)
        return;
    // One character more than the limit leaves room for the terminating zero; longer text is cut.
    std::wstring text(kCopiedChars + 1, L'\0');
    ListView_GetItemText(list, row, column, text.data(), static_cast<int>(text.size()));
    text.resize(::wcsnlen(text.c_str(), kCopiedChars));
    WriteClipboardText(dialog, text);
}

INT_PTR OnNotify(HWND dialog, const NMHDR* header)
{
    if (header->idFrom == kTabs && header->code == TCN_SELCHANGE) {
        ShowPage(dialog);
        return TRUE;
    }
    if (header->idFrom != kProgramList && header->idFrom != kEnvironmentList)
        return FALSE;
    if (header->code == LVN_ITEMCHANGED) {
        UpdateButtons(dialog);
        return TRUE;
    }
    if (header->code == NM_CUSTOMDRAW) {
        // The list's notification begins with the NMHDR, hence the cast. A dialog procedure passes
        // the drawing answer through DWLP_MSGRESULT; its own TRUE only says that the message was
        // handled.
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, DrawListLook(draw, Ui().selectionColour, 0));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK EnvValueProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<EnvValueState*>(lParam));
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no state yet and are left to the default
    // handling.
    auto* state = reinterpret_cast<EnvValueState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state)
        return FALSE;
    switch (message) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Only the smallest size is changed; the other limits stay as the system filled them in.
        info->ptMinTrackSize = {state->minimum.cx, state->minimum.cy};
        return TRUE;
    }
    case WM_SIZE:
        Layout(dialog, *state);
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Column 0 is the name with its percent signs, as "%TEMP%", ready to be used in a text
        // that is expanded. The other button copies column 1, the value.
        case kCopyValue:
            CopyColumn(dialog, 0);
            return TRUE;
        case kCopyPath:
            CopyColumn(dialog, 1);
            return TRUE;
        // Esc and the title bar's close button arrive here as well, because the dialog manager
        // turns both into IDCANCEL.
        case IDCANCEL:
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The focused entry's full path; a folder ends in "\"; empty when nothing is focused.
std::wstring FocusedEntryPath()
{
    std::wstring name = CallLink(ListLinks().cursorName, std::wstring());
    std::wstring folder = CallLink(ListLinks().folder, std::wstring());
    if (name.empty() || folder.empty())
        return {};
    std::wstring path = WithTrailingSlash(folder) + name;
    DWORD attributes = ::GetFileAttributesW(LongPath(path).c_str());
    // The failure value has every bit set, the folder bit included, so it must be ruled out first.
    // A path that cannot be queried stays without a backslash.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        path += L'\\';
    return path;
}

std::wstring CurrentFolder()
{
    // The current root's path comes first; the list's folder serves when there is no root or its
    // path is empty.
    if (RootRecord* root = CurrentRoot(); root && !root->currentPath.empty())
        return root->currentPath;
    return CallLink(ListLinks().folder, std::wstring());
}

} // namespace

std::vector<VariableRow> EnvironmentRows(std::wstring_view block, size_t limit)
{
    std::vector<VariableRow> rows;
    size_t at = 0;
    // An empty entry ends the block, so each entry taken below has at least one character and
    // front() is valid. The limit counts rows kept, not entries skipped.
    while (at < block.size() && block[at] != L'\0' && rows.size() < limit) {
        // A last entry without a closing zero ends at the end of the view.
        size_t end = std::min(block.find(L'\0', at), block.size());
        std::wstring_view entry = block.substr(at, end - at);
        at = end + 1;
        // Windows keeps the current folder of each drive in entries such as "=C:=C:\Work", which
        // have no name before the first equals sign. Entries that begin with an underscore are
        // left out too.
        if (entry.front() == L'=' || entry.front() == L'_')
            continue;
        size_t equals = entry.find(L'=');
        std::wstring_view name = entry.substr(0, equals);
        // An entry without an equals sign becomes a name with an empty value.
        std::wstring_view value = equals == std::wstring_view::npos ? std::wstring_view() : entry.substr(equals + 1);
        rows.push_back({L"%" + std::wstring(name) + L"%", std::wstring(value), {}});
    }
    return rows;
}

std::vector<VariableRow> ProgramVariableRows(const std::function<std::wstring(const wchar_t* name)>& describe)
{
    std::vector<VariableRow> rows;
    for (int i = 0; i < kCommandVariableCount; ++i) {
        const wchar_t* name = CommandVariableName(i);
        // Each "%%" in the format prints one percent sign, so OS is shown as "%%OS%%", the form
        // ExpandCommandVariables reads.
        rows.push_back({Format(L"%%%%%ls%%%%", name), CommandVariableValue(i), describe ? describe(name) : std::wstring()});
    }
    return rows;
}

INT_PTR ShowEnvValueDialog(HWND owner)
{
    // The three values are set before the dialog runs, because Initialise reads the table only
    // once. They stay set after it closes.
    SetCommandVariable(kVarThis, std::wstring());
    SetCommandVariable(kVarSelect, FocusedEntryPath());
    SetCommandVariable(kVarPathDir, CurrentFolder());
    // The dialog keeps a pointer to this object, so it must live until RunDialog returns.
    EnvValueState state;
    return RunDialog(owner, KitModule(), kEnvValueTemplate, EnvValueProcedure, reinterpret_cast<LPARAM>(&state));
}

} // namespace zrx
