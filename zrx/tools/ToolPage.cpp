/*
 * Lets the user edit which tools are placed and in what order, and create, change or delete the
 * tools themselves. The placed order is a private copy in ToolPageState, and nothing outside sees
 * it until IDOK reaches Apply; new, edit and delete act on the disk at once and then reload the
 * table. Commands and notifications enter through ToolPageProcedure, change the state, refill the
 * lists and work out the buttons again. Rows are matched to tools by folder name, because a reload
 * replaces the records. Registry work goes through the host's callbacks, and an empty one is
 * skipped.
 */
#include "zrx/tools/ToolPage.h"

#include <algorithm>
#include <memory>

#include "common/Dialog.h"
#include "common/Language.h"
#include "common/ListLook.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/tools/ToolEditDialog.h"
#include "zrx/tools/ToolNames.h"
#include "zrx/tools/ToolPageList.h"

namespace zrx {
namespace {

constexpr int kAdd = 18501, kRemove = 18502, kUp = 18503, kDown = 18504, kUseList = 18512, kAllList = 18522,
              kGroup = 18530, kDescription = 18531, kVersion = 18532, kCopyright = 18533, kNew = 18541,
              kDelete = 18542, kEdit = 18543;
constexpr size_t kFileDescription = 1, kFileVersion = 2, kLegalCopyright = 4;  // in VersionStrings
const wchar_t kSection[] = L"DIALOG_TOOLMAN";

// One per page: allocated at WM_INITDIALOG and deleted at WM_DESTROY. The host is borrowed. The
// entries of `use` stand in the same order as the rows of the "Use Tools" list, so a row number
// there is also an index into it.
struct ToolPageState {
    ToolPageHost* host;
    ToolUseList use;
    std::vector<std::wstring> allFolders;  // the "All Tools" rows: a reload may reorder the table
    bool filling = false;  // selection notes while the lists are filled are not the user's
};

// Null before WM_INITDIALOG has stored the state and again once WM_DESTROY has cleared it.
ToolPageState* StateOf(HWND page) { return reinterpret_cast<ToolPageState*>(::GetWindowLongPtrW(page, DWLP_USER)); }

HWND Item(HWND page, int id) { return ::GetDlgItem(page, id); }

// Dialogs and messages of the page belong to the options dialog around it.
HWND Owner(HWND page) { return ::GetAncestor(page, GA_ROOT); }

int SelectedRow(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

// A negative row selects nothing, so callers can pass on the -1 of a failed search or an emptied
// list unchecked.
void SelectRow(HWND list, int row)
{
    if (row < 0)
        return;
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, row, FALSE);
}

// By the row's folder, not its place: the table may have been loaded again since the list was.
const ToolRecord* SelectedTool(HWND page)
{
    const ToolPageState* state = StateOf(page);
    int row = SelectedRow(Item(page, kAllList));
    if (!state || row < 0 || row >= static_cast<int>(state->allFolders.size()))
        return nullptr;
    const ToolTable& table = Tools();
    // The result points into the shared table, so it holds just until the table is next loaded or
    // reordered. Callers that go on to reload copy what they need first.
    int index = FindToolRecord(table, state->allFolders[size_t(row)]);
    return index >= 0 ? &table.records[size_t(index)] : nullptr;
}

// A row never stays blank: the local title, else the name, else the folder.
std::wstring RowText(const ToolRecord& record)
{
    if (!record.localTips.empty())
        return record.localTips;
    return record.name.empty() ? record.folderName : record.name;
}

void InsertRow(HWND list, int row, const std::wstring& text, int iconIndex)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    // Index 0 stands for "no icon" in the records, so it must not be drawn as the first image of
    // the list.
    item.iImage = iconIndex > 0 ? iconIndex : I_IMAGENONE;
    ListView_InsertItem(list, &item);
}

// Rows follow the table's order and allFolders is filled alongside, so at this moment row, table
// index and allFolders index agree; Refresh relies on that when it passes a table index as
// `select`. The filling flag keeps the notes sent by the deletes, inserts and selection from
// updating the page half way through.
void FillAllTools(HWND page, ToolPageState& state, int select)
{
    HWND list = Item(page, kAllList);
    state.filling = true;
    ListView_DeleteAllItems(list);
    const ToolTable& table = Tools();
    state.allFolders.clear();
    for (int i = 0; i < table.count; ++i) {
        state.allFolders.push_back(table.records[size_t(i)].folderName);
        InsertRow(list, i, RowText(table.records[size_t(i)]), table.records[size_t(i)].iconIndex);
    }
    SelectRow(list, select);
    state.filling = false;
}

void FillUseTools(HWND page, ToolPageState& state, int select)
{
    HWND list = Item(page, kUseList);
    state.filling = true;
    ListView_DeleteAllItems(list);
    const ToolTable& table = Tools();
    const std::vector<std::wstring>& folders = state.use.Folders();
    for (size_t i = 0; i < folders.size(); ++i) {
        int index = FindToolRecord(table, folders[i]);
        const ToolRecord* record = index >= 0 ? &table.records[size_t(index)] : nullptr;
        // An entry with no record still gets a row, showing its folder name, so that rows and
        // entries of state.use keep the same numbering.
        InsertRow(list, int(i), record ? RowText(*record) : folders[i], record ? record->iconIndex : 0);
    }
    SelectRow(list, select);
    state.filling = false;
}

// With no tool selected all four texts are set empty, so the details of an earlier selection do
// not linger.
void ShowDetails(HWND page)
{
    const ToolRecord* record = SelectedTool(page);
    auto text = [&](size_t field) { return record ? record->version.values[field] : std::wstring(); };
    ::SetDlgItemTextW(page, kGroup, record ? RowText(*record).c_str() : L"");
    ::SetDlgItemTextW(page, kDescription, text(kFileDescription).c_str());
    ::SetDlgItemTextW(page, kVersion, text(kFileVersion).c_str());
    ::SetDlgItemTextW(page, kCopyright, text(kLegalCopyright).c_str());
}

void UpdateButtons(HWND page, const ToolPageState& state)
{
    const ToolRecord* tool = SelectedTool(page);
    int useRow = SelectedRow(Item(page, kUseList));
    // With no row selected useRow is -1, and both move checks refuse it. In a list of three, row 0
    // can only go down, row 1 both ways and row 2 only up.
    const std::pair<int, bool> states[] = {
        {kAdd, tool && state.use.CanAdd(tool->folderName)},
        {kRemove, useRow >= 0},
        {kUp, state.use.CanMoveUp(useRow)},
        {kDown, state.use.CanMoveDown(useRow)},
        {kNew, Tools().count < kToolCapacity},
        {kEdit, tool != nullptr},
        {kDelete, tool != nullptr},
    };
    // The focus is read before any button is disabled, since disabling is what would strand it.
    HWND focus = ::GetFocus();
    for (auto [id, on] : states) {
        HWND button = Item(page, id);
        // Focus goes to the list the button works on: add, new, delete and edit belong to "All
        // Tools", while remove, up and down belong to "Use Tools".
        if (!on && focus == button)  // a disabled button would strand the focus
            ::SetFocus(Item(page, id == kAdd || id >= kNew ? kAllList : kUseList));
        ::EnableWindow(button, on);
    }
}

void MarkChanged(const ToolPageState& state)
{
    if (state.host->markChanged)
        state.host->markChanged(true);
}

// Run on each refresh, because the image list is asked of the host afresh; a null one leaves the
// rows without icons.
void SetImages(HWND page, const ToolPageState& state)
{
    HIMAGELIST images = state.host->actions.toolImages ? state.host->actions.toolImages() : nullptr;
    for (int id : {kUseList, kAllList})
        ListView_SetImageList(Item(page, id), images, LVSIL_SMALL);
}

// After the table was loaded again: the lists show it, the page's own "Use Tools" order kept.
void Refresh(HWND page, ToolPageState& state, const std::wstring& selectFolder)
{
    // Read before the list is refilled, which clears the selection.
    int useRow = SelectedRow(Item(page, kUseList));
    // Entries of vanished tools go before the rows are built and the new selection is worked out
    // from the count.
    state.use.KeepRegistered(Tools());
    SetImages(page, state);
    FillAllTools(page, state, FindToolRecord(Tools(), selectFolder));
    // Keeps the selected place within the shorter list: with row 4 selected and three entries
    // left, min(4, 2) selects row 2. No selection (-1) stays -1, and an empty list gives -1 too.
    FillUseTools(page, state, std::min(useRow, state.use.Count() - 1));
    ShowDetails(page);
    UpdateButtons(page, state);
}

// `select` is the row to select after a change of the "Use Tools" list, or -1 for no change.
void ChangeUseList(HWND page, ToolPageState& state, int select)
{
    if (select < 0)
        return;
    FillUseTools(page, state, select);
    UpdateButtons(page, state);
    MarkChanged(state);
}

// Replaces the records, so a ToolRecord pointer taken before this call must not be used after it.
// A selectFolder missing from the new table leaves "All Tools" without a selection.
void Reload(HWND page, ToolPageState& state, const std::wstring& selectFolder)
{
    if (state.host->actions.reloadTools)
        state.host->actions.reloadTools();
    Refresh(page, state, selectFolder);
}

void EditTool(HWND page, ToolPageState& state, bool isNew)
{
    const ToolRecord* record = isNew ? nullptr : SelectedTool(page);
    // Checked here as well as by the buttons, because a double-click comes straight to this method
    // without passing the edit button.
    if (isNew ? Tools().count >= kToolCapacity : !record)
        return;
    // The dialog works on a copy, so cancelling leaves the record as it was. For a new tool the
    // buffer starts out empty, and WriteToolSettings derives the file paths from the name when the
    // buffer holds none.
    ToolEditBuffer buffer;
    if (record) {
        buffer.name = record->name;
        buffer.tips = record->tips;
        buffer.localTips = record->localTips;
        buffer.icon = record->icon;
        buffer.path = record->path;
        buffer.commandLine = record->commandLine;
        buffer.shortcutKey = record->shortcutKey;
        buffer.settingsFile = record->settingsFile;
        buffer.languageFile = record->languageFile;
    }
    // Copied out now, because the reload at the end replaces the record. An existing tool keeps
    // its folder even when its name is edited, so the folder and not the name finds its row again.
    std::wstring folder = record ? record->folderName : std::wstring();
    if (RunToolEditDialog(Owner(page), buffer, isNew, state.host->codePage, state.host->toolFolder) != 1)
        return;
    // A new tool's folder carries its name, so that is the row to select after the reload.
    if (isNew)
        folder = buffer.name;
    if (state.host->actions.writeToolSettings && !state.host->actions.writeToolSettings(buffer)) {
        // Taken at once, before another call can overwrite it. A code of 0 would describe a
        // success, so a general write error stands in for it.
        DWORD error = ::GetLastError();
        ShowSystemErrorBox(Owner(page), kMsgBoxCentreOwner, kMsgBoxCentreOwner, nullptr, buffer.name.c_str(),
                           error ? error : ERROR_WRITE_FAULT);
    }
    // Reloads after a failed write too: some of the keys may have reached the file, and the lists
    // should show what is there now.
    Reload(page, state, folder);
}

void DeleteTool(HWND page, ToolPageState& state)
{
    const ToolRecord* record = SelectedTool(page);
    if (!record)
        return;
    // Copied because the record is gone after the reload, and the name is still needed for the
    // rename and its error message.
    std::wstring folder = record->folderName;
    HWND owner = Owner(page);
    // Tests the page's edited list, not the bar. A tool just taken out of "Use Tools" can
    // therefore be deleted before the list is applied; a line for it left in the list file matches
    // no record and is skipped when that file is applied.
    if (state.use.Contains(folder)) {
        ShowLangMessageBox(kSection, L"error_toolusing", owner, nullptr,
                           L"The specified tool is in use and cannot be deleted.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (ShowLangMessageBox(kSection, L"error_delete", owner, nullptr, L"Do you delete the specified tool ?.",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A loaded tool DLL would keep its folder from being renamed.
    if (state.host->actions.unloadTools)
        state.host->actions.unloadTools(false);
    // On failure the table and both lists stay as they are, as the folder still has its old name.
    if (DWORD error = RetireToolFolder(state.host->toolFolder, folder)) {
        ShowSystemErrorBox(owner, kMsgBoxCentreOwner, kMsgBoxCentreOwner, nullptr, folder.c_str(), error);
        return;
    }
    // An empty folder name matches no record, so nothing is selected in "All Tools" afterwards.
    Reload(page, state, std::wstring());
}

// The order matters: the file is written first, then the old buttons are taken away, then the bar
// is built from the file just written. A failed write returns before the bar is touched.
void Apply(HWND page, const ToolPageState& state)
{
    const ToolPageActions& actions = state.host->actions;
    std::wstring listFile = state.host->toolFolder + L"UseTool.list";
    // A list that could not be written is said, and the page stays changed: the bar is not
    // rebuilt from the old file as if all were well.
    if (actions.writeToolList && !actions.writeToolList(listFile, state.use.Folders())) {
        DWORD error = ::GetLastError();
        ShowSystemErrorBox(Owner(page), kMsgBoxCentreOwner, kMsgBoxCentreOwner, nullptr, listFile.c_str(),
                           error ? error : ERROR_WRITE_FAULT);
        MarkChanged(state);
        return;
    }
    // Applying a list only adds buttons and menu items, so without this removal the old ones would
    // stay beside the new.
    if (actions.unloadTools)
        actions.unloadTools(true);
    if (actions.applyToolList)
        actions.applyToolList(listFile);
}

void SetUpList(HWND list)
{
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    RECT client{};
    ::GetClientRect(list, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Leaves room for the vertical scroll bar from the start, so its appearance does not force a
    // horizontal one. A client width of 200 with a 17 pixel bar gives a column of 183; a very
    // narrow list still gets 40.
    column.cx = std::max(40, int(client.right - ::GetSystemMetrics(SM_CXVSCROLL)));
    ListView_InsertColumn(list, 0, &column);
}

// The icon comes from the shared image set and is not destroyed here.
void SetButtonIcon(HWND page, int id, ImageId icon)
{
    HICON handle = AppImageSet().Icon(icon, 16, 16);
    if (!handle)
        return;  // the button keeps its text
    HWND button = Item(page, id);
    ::SetWindowLongPtrW(button, GWL_STYLE, ::GetWindowLongPtrW(button, GWL_STYLE) | BS_ICON);
    ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(handle));
}

void Initialise(HWND page, ToolPageState& state)
{
    TranslateSection(page, kSection);
    if (state.host->groupFont)
        ::SendDlgItemMessageW(page, kGroup, WM_SETFONT, reinterpret_cast<WPARAM>(state.host->groupFont), FALSE);
    SetButtonIcon(page, kAdd, kIconArrowLeft);
    SetButtonIcon(page, kRemove, kIconArrowRight);
    SetButtonIcon(page, kUp, kIconArrowUp);
    SetButtonIcon(page, kDown, kIconArrowDown);
    SetUpList(Item(page, kUseList));
    SetUpList(Item(page, kAllList));
    // The starting order comes from the command ids in the table, which is what the bar shows now,
    // and not from reading the list file again.
    state.use = ToolUseList(PlacedToolFolders(Tools()));
    // Comes last: it fills the lists, and their column must exist by then.
    Refresh(page, state, std::wstring());
}

INT_PTR OnNotify(HWND page, ToolPageState& state, const NMHDR& header)
{
    if (header.idFrom != kUseList && header.idFrom != kAllList)
        return FALSE;
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // The XOR keeps only changes of the selected bit. From none to selected and focused it is
        // set and the page updates; from selected and focused to merely selected it is clear, and
        // the note is ignored.
        if (state.filling || !((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
            return FALSE;
        if (header.idFrom == kAllList)
            ShowDetails(page);
        UpdateButtons(page, state);
        return FALSE;
    }
    case NM_DBLCLK:
        // A double-click on the empty area below the rows reports item -1 and must not open the
        // selected tool.
        if (header.idFrom == kAllList && reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0)
            EditTool(page, state, false);
        return FALSE;
    case NM_CUSTOMDRAW: {
        // A dialog procedure's return value says only that the message was handled, so the drawing
        // answer the list waits for travels in DWLP_MSGRESULT and TRUE is returned.
        LRESULT result = DrawListLook(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)),
                                      Ui().selectionColour, 0);
        ::SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR OnCommand(HWND page, ToolPageState& state, int id)
{
    HWND useList = Item(page, kUseList);
    switch (id) {
    case kAdd:
        if (const ToolRecord* tool = SelectedTool(page))
            ChangeUseList(page, state, state.use.Add(tool->folderName));
        return TRUE;
    // Does not go through ChangeUseList, which takes -1 as "nothing changed". Here -1 also comes
    // from removing the last remaining entry, and that change must still refill the list and be
    // marked. The row is checked beforehand, so Remove does take something out.
    case kRemove: {
        int row = SelectedRow(useList);
        if (row < 0 || row >= state.use.Count())
            return TRUE;
        int select = state.use.Remove(row);
        FillUseTools(page, state, select);  // -1 once the list is empty
        UpdateButtons(page, state);
        MarkChanged(state);
        return TRUE;
    }
    case kUp:
        // With no selection the row is -1, MoveUp answers -1 and ChangeUseList does nothing, so
        // the page is not marked as changed.
        ChangeUseList(page, state, state.use.MoveUp(SelectedRow(useList)));
        return TRUE;
    case kDown:
        ChangeUseList(page, state, state.use.MoveDown(SelectedRow(useList)));
        return TRUE;
    case kNew:
        EditTool(page, state, true);
        return TRUE;
    case kEdit:
        EditTool(page, state, false);
        return TRUE;
    case kDelete:
        DeleteTool(page, state);
        return TRUE;
    case IDOK:
        Apply(page, state);
        return TRUE;
    // Handled with nothing to undo: the edited order lives in the page's state and has not left
    // it.
    case IDCANCEL:
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK ToolPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The state is stored in the window before Initialise runs, because filling the lists
        // sends notifications back here and SelectedTool looks the state up through the window.
        auto* state = new ToolPageState{reinterpret_cast<ToolPageHost*>(lParam), {}};
        ::SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        Initialise(page, *state);
        // FALSE keeps the dialog manager from moving the focus into the page while it is being
        // created.
        return FALSE;
    }
    ToolPageState* state = StateOf(page);
    if (!state)
        return FALSE;
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(page, *state, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        return OnCommand(page, *state, LOWORD(wParam));
    // Dialog, static and button backgrounds are all painted white. The brush is a stock object, so
    // nobody has to delete it.
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
    // The pointer is cleared before the delete. The child lists are destroyed after this message
    // and may still send notifications, which then find no state and are ignored.
    case WM_DESTROY:
        ::SetWindowLongPtrW(page, DWLP_USER, 0);
        delete state;
        return FALSE;
    default:
        return FALSE;
    }
}

HWND CreateToolPage(HWND parent, ToolPageHost& host)
{
    return CreateModelessDialog(parent, KitModule(), kToolPageTemplate, ToolPageProcedure,
                                reinterpret_cast<LPARAM>(&host));
}

} // namespace zrx
