/*
 * Shows one folder as a virtual list: the control knows its items by index alone, while text,
 * marks, icons and painting come from the model in one shared state record. A folder or sort
 * request goes through RunRequests, which runs one at a time; ListUp scans the folder, builds the
 * model and lets FillList show, sort and decorate it. Messages are pumped during the long phases,
 * so each phase owns a busy bit, and clearing that bit is how a newer request stops it. Remaining
 * icons are found by an idle pass on another thread, so code that adds, refills or frees entries
 * takes LOCK_FILE_IDLE first. Disk changes and commands that arrive during a listing are turned
 * away or put off.
 */
#include "zrx/browse/FilePane.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "common/LongPath.h"
#include "common/TipWindow.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/BusyFlags.h"
#include "zrx/browse/DroppedFiles.h"
#include "zrx/browse/FileIdle.h"
#include "zrx/browse/FilePaint.h"
#include "zrx/browse/Icons.h"
#include "zrx/browse/FolderScan.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/browse/Overlay.h"
#include "zrx/browse/RootRecord.h"
#include "common/WinHandles.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/UiStateQuery.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Panes.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/StatusText.h"
#include "zrx/core/ViewToggles.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Fonts.h"

namespace zrx {
namespace {

// Identifies the pane's own timer on the list window. ListProc consumes this id and passes other
// timers on, because the control may run timers of its own.
constexpr UINT_PTR kTipTimer = 0x5A01;
constexpr DWORD kPumpEveryMs = 30;
// Pixels on either axis that a press may drift before it becomes a drag: a move of 4 is still a
// click, 5 starts the drag.
constexpr int kDragThreshold = 4;
constexpr DWORD kTipFlags = 0x2010B;

// The list subclass record.
struct Subclass {
    // The control's own window procedure. ListProc hands it whatever it does not consume and puts
    // it back at WM_NCDESTROY.
    WNDPROC previous = nullptr;
    // True between a press in the name area and either the release or the start of the drag. The
    // list holds the mouse capture during that time.
    bool dragCandidate = false;
    int dragItem = -1;
    // Kept as a pointer so that RemoveFromDisk can tell that the pressed entry is the one going
    // away and drop the candidate.
    FileEntry* dragEntry = nullptr;
    POINT pressPoint{};
    // View index under the pointer, -1 for none. It goes back to -1 whenever items are added or
    // removed, since the same index may then mean another entry.
    int hotItem = -1;
    bool hotFlag = false;
    // Last position handled. Windows also sends mouse moves when the pointer has not moved, and
    // these are told apart by comparing with it.
    POINT lastMouse{-1, -1};
    // The folder tree's window, which gets wheel turns made over it while the list has the focus.
    HWND partner = nullptr;
    HCURSOR arrow = nullptr;
    HCURSOR emptySpace = nullptr;
    // The cursor chosen by the last hover or move; WM_SETCURSOR answers with it, so it must be
    // kept up to date even while the pointer is elsewhere.
    HCURSOR current = nullptr;
    // Set for the length of a listing: it shows the wait cursor and stops hot tracking, since
    // indexes mean nothing while the model is refilled.
    bool busy = false;
    int lastTop = -1;
};

// A list request that arrived while a listing ran: the latest one wins.
struct PendingRequest {
    // Either this or resort is set in a request that carries work; with both false nothing is
    // waiting.
    bool list = false;
    std::wstring folder;
    DWORD attributes = 0;
    bool rescan = false;
    bool resort = false;
    uint32_t mode = 0;
};

// All state of the one file pane. The window handles are null before CreatePane succeeds and again
// after DestroyPane, so helpers that can run at those times test them first.
struct PaneState {
    HWND container = nullptr;
    HWND list = nullptr;
    HWND tip = nullptr;
    FileList model;
    FolderScan scan;
    FileIdlePass idle;
    std::unique_ptr<TextMeasure> measure;
    ColumnLayout layout;
    std::wstring folder;         // the list's displayed path
    // Kept with the folder so that Redisplay can repeat the same request.
    DWORD folderAttributes = 0;
    // The folder cannot be listed. Besides the colours this makes ShowCounts report it as locked
    // and InsertFromDisk refuse new entries.
    bool lockedLook = false;
    bool listing = false;
    bool dropAllowed = true;
    bool settingCursor = false;  // selection changes made by the pane itself
    // A column or scaler change came during a listing; RunRequests lays the columns out again once
    // the listing is over.
    bool relayoutAfter = false;
    bool clearAfter = false;
    PendingRequest pending;
    // Command ids in order of arrival, each held once, posted again when the listing ends.
    std::vector<UINT> deferredCommands;
    // View index from which a Shift selection counts, -1 when there is none. It follows the
    // cursor, including moves made by the pane.
    int anchor = -1;
    Subclass subclass;
    bool frameLit = false;
    // Time collected towards the next automatic scroll step; AutoScrollStep keeps the remainder
    // here between turns.
    uint64_t dragAccumulator = 0;
    // Tip waiting to show.
    std::wstring tipText;
    // In screen coordinates, already converted when the timer is started.
    POINT tipAt{};
    HIMAGELIST systemImages = nullptr;
    unsigned generation = 0;
};

PaneState g;
FileListSeams g_seams;
// Raised and lowered from outside through FileListDragOver; automatic scrolling runs only while it
// is true.
std::atomic<bool> g_dragOver{false};

// The application's own base unit when it is set, else the system's horizontal base unit, so the
// gap does not collapse to zero before the application has measured its font.
int Gap()
{
    int gap = App().dialogBaseX;
    return gap > 0 ? gap : LOWORD(::GetDialogBaseUnits());
}

// Falls back to a stock font, so text can be measured and drawn even when no list font was
// created.
HFONT ListFont()
{
    HFONT font = AppFonts().FileFont();
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

uint32_t ViewType() { return CurrentViewValues().viewtype; }
uint32_t ViewItem() { return CurrentViewValues().viewitem; }
bool Natural() { return Settings().intelisort != 0; }

IconOptions CurrentIconOptions() { return {Settings().fileicon != 0, Settings().use != 0}; }

// ---- pumping -------------------------------------------------------------------------------

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has removed WM_QUIT from the queue, so it is posted again; otherwise the
        // outer message loop would never see it and the program would not end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Asked before each step of a phase: pumps about every 30 ms, then answers whether the phase
// may go on.
class PhasePump {
public:
    // The clock starts here, so a phase shorter than 30 ms never pumps.
    explicit PhasePump(uint32_t bit) : m_bit(bit), m_last(::GetTickCount64()) {}
    bool operator()(size_t done)
    {
        ULONGLONG now = ::GetTickCount64();
        if (now - m_last >= kPumpEveryMs) {
            m_last = now;
            if (m_gaugeEvery == 0 || done % m_gaugeEvery == 0)
                GaugeStep(static_cast<int>(std::min<size_t>(done, INT_MAX)));
            PumpPending();
        }
        // Read after pumping, so a handler that has just cleared the bit stops the phase at this
        // very step rather than one later.
        return IsBusy(m_bit);
    }
    // With 0 the gauge moves at each pump. With n it moves only when the count at that moment is a
    // multiple of n: for 100, a pump at 300 steps it and one at 350 does not.
    size_t m_gaugeEvery = 0;

private:
    uint32_t m_bit;
    ULONGLONG m_last;
};

// ---- layout and looks ----------------------------------------------------------------------

void MeasureFixed(ColumnInput& in)
{
    if (!g.measure)
        return;
    // The setting is held to 3 to 253 letters: 1 is measured as 3 and 500 as 253. The wide letter
    // W makes the cap roomy for ordinary extensions.
    int cap = std::clamp(Settings().maxextlength, 3, 253);
    in.extensionCap = g.measure->Width(L"." + std::wstring(static_cast<size_t>(cap), L'W'));
    // Date, time and attributes are measured from fixed patterns, so these columns keep their
    // width whatever the folder holds.
    in.dateText = g.measure->Width(L"8888/88/88");
    in.timeText = g.measure->Width(L"88:88");
    in.attributeText = g.measure->Width(L"SHRA__");
}

// Must follow anything that changes the widest texts, the chosen columns or the scaler: the layout
// is computed from the model's current values and then given to the control as its item width.
// That width is at least 1 even when the layout comes out as 0.
void Relayout(int scaler)
{
    ColumnInput in;
    in.scaler = scaler;
    in.gap = Gap();
    in.columns = ViewItem();
    in.widestExtension = g.model.WidestExtension();
    in.widestSizeText = g.model.WidestSizeText();
    MeasureFixed(in);
    g.layout = ComputeColumnLayout(in);
    if (g.list) {
        ::SendMessageW(g.list, LVM_SETCOLUMNWIDTH, 0, std::max(g.layout.itemWidth, 1));
        ::InvalidateRect(g.list, nullptr, TRUE);
    }
}

// Sends both colours on each call, even if the look stays the same, so a call also brings in a
// changed colour table. The repaint comes only on a change or for the locked look.
void SetLockedLook(bool locked)
{
    if (!g.list)
        return;
    bool changed = g.lockedLook != locked;
    g.lockedLook = locked;
    COLORREF back = AppColors().Color(locked ? kColorLockedBack : kColorListBack);
    ::SendMessageW(g.list, LVM_SETBKCOLOR, 0, back);
    ::SendMessageW(g.list, LVM_SETTEXTBKCOLOR, 0, back);
    if (changed || locked)
        ::InvalidateRect(g.list, nullptr, TRUE);
}

// Takes -1 quietly, so callers can pass a hot item or a view index without testing it.
void RedrawItem(int viewIndex)
{
    if (g.list && viewIndex >= 0)
        ::SendMessageW(g.list, LVM_REDRAWITEMS, viewIndex, viewIndex);
}

int ListTop() { return g.list ? static_cast<int>(::SendMessageW(g.list, LVM_GETTOPINDEX, 0, 0)) : 0; }
int ListPage() { return g.list ? static_cast<int>(::SendMessageW(g.list, LVM_GETCOUNTPERPAGE, 0, 0)) : 0; }

// The control is the one keeper of the selection. The list allows a single selected item, so the
// first one found is the cursor; -1 means none.
int SelectedItem()
{
    if (!g.list)
        return -1;
    return static_cast<int>(::SendMessageW(g.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

FileEntry* CursorEntry() { return g.model.Shown(SelectedItem()); }

std::wstring EntryPath(const FileEntry& entry) { return JoinPath(g.folder, entry.FullName()); }

// ---- the icon pass -------------------------------------------------------------------------

void ApplyIconResults()
{
    for (const IconResult& result : g.idle.TakeResults()) {
        // Results refer to entries by array index, so the name is compared as well: if a result
        // was made for index 7 and an insert has since moved that entry to 8, the name at 7 no
        // longer fits and the result is dropped.
        FileEntry* entry = g.model.At(static_cast<size_t>(result.arrayIndex));
        if (!entry || !entry->HasFullName(result.fullName))
            continue;  // the list changed since
        if (ApplyIconResult(*entry, result)) {
            if (entry->viewIndex >= 0)
                RedrawItem(entry->viewIndex);
            else if (g.list)
                ::InvalidateRect(g.list, nullptr, FALSE);
        }
    }
}

// Looks the icon up at once on the calling thread. It serves single entries and the visible page;
// whole folders go to the idle pass, as the lookup can be slow.
void RefreshNow(FileEntry& entry)
{
    IconResult result = RefreshEntryIcon(g.folder, entry.FullName(), entry.attributes, entry.arrayIndex,
                                         CurrentIconOptions());
    if (ApplyIconResult(entry, result))
        RedrawItem(entry.viewIndex);
}

bool IdleHasWork() { return g.idle.HasWork(); }

// Finished results are not applied here: the posted message makes ListProc call ApplyIconResults
// on the list's own thread, where the rows can be redrawn.
bool IdleStep()
{
    // The loop holds "FileIdle": the model's array does not change under this step.
    bool nudge = false;
    bool worked = g.idle.Step(g.model, CurrentIconOptions(), &nudge);
    // Posted, never sent: this thread holds "FileIdle", which the user interface thread may wait for.
    if (nudge && g.list)
        ::PostMessageW(g.list, WM_ZRX_LIST_ICONS_DUE, 0, 0);
    return worked;
}

// ---- status and menus ----------------------------------------------------------------------

void ShowEntryInBars(const FileEntry* entry)
{
    // Without an entry only the command states change; the path and status texts stay as they are.
    if (!entry) {
        UpdateCommandStates(std::nullopt);
        return;
    }
    CallLink(BarsLinks().setPathText, 0, EntryPath(*entry), true);
    // Stays empty for a folder, so that the status text can tell "no size" from a file of 0 bytes.
    std::optional<uint64_t> size;
    if (!entry->IsFolder())
        size = entry->size;
    HICON icon = entry->ownIcon >= 0 ? AppFileIcons().IconForIndex(entry->ownIcon, false) : nullptr;
    SetStatusEntry(icon, EntryStatusText(size, entry->Time().local, entry->typeName));
    // The status bar gets the low 20 bits only, while the command states below get the attributes
    // whole.
    SetStatusAttributes(entry->attributes & 0xFFFFF);
    UpdateCommandStates(entry->attributes);
}

// Counts come from the scan records and the view type, not from the model. That is why each
// insert, removal and update from disk also has to be entered in the scan.
void ShowCounts()
{
    if (g.scan.failed || g.lockedLook) {
        SetStatusLocked();
        return;
    }
    ScanCounts counts = VisibleCounts(g.scan, ViewType());
    SetStatusCounts(counts.folders, counts.files);
}

}  // namespace

// ---- cursor --------------------------------------------------------------------------------

void SetFileListCursor(int viewIndex)
{
    if (!g.list || !g.model.Shown(viewIndex))
        return;
    // LVN_ITEMCHANGED arrives inside the SendMessage call below, so the flag is up exactly while
    // OnItemChanged runs. Without it, a cursor move made by the pane with Ctrl or Shift held down
    // would toggle marks.
    g.settingCursor = true;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(g.list, LVM_SETITEMSTATE, viewIndex, reinterpret_cast<LPARAM>(&item));
    ::SendMessageW(g.list, LVM_ENSUREVISIBLE, viewIndex, FALSE);
    g.settingCursor = false;
}

namespace {

// Item -1 addresses all items, and the state stays zero under the mask, so both selection and
// focus are taken off. The flag works as in SetFileListCursor.
void ClearCursor()
{
    if (!g.list)
        return;
    g.settingCursor = true;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(g.list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    g.settingCursor = false;
}

// ---- the listing (WM_FILE_ListUp) ----------------------------------------------------------

void ResetInteraction()
{
    // Drops whatever holds a view index or an entry pointer, because the model is about to be
    // emptied: click countdown, anchor, hot item, drag candidate, tip and tip timer.
    CancelClickCountdown();
    g.anchor = -1;
    g.subclass.hotItem = -1;
    g.subclass.dragCandidate = false;
    g.subclass.dragEntry = nullptr;
    if (g.tip)
        HideTipWindow(g.tip);
    if (g.list)
        ::KillTimer(g.list, kTipTimer);
}

void EnableScaler(bool enable)
{
    if (HWND scaler = PaneScaler())
        ::EnableWindow(scaler, enable);
}

// Fills the list from the model; false when a phase was cancelled.
bool FillList(const std::wstring& cursorName)
{
    if (g.list)
        ::SendMessageW(g.list, LVM_SETITEMCOUNT, 0, 0);
    // The widths depend on the freshly built model, so the columns are laid out before rows
    // appear.
    Relayout(ScalerValue());
    uint32_t mode = Settings().sortmode;
    GaugeSetLabel(L"@FList", static_cast<int>(g.model.Count()));
    PhasePump insertPump(BUSY_FILE_INSERT);
    // The pump goes in by reference so that its clock is not copied. Show also learns whether a
    // sort will follow. A false result means that the insert bit was cleared while pumping.
    bool inserted = g.model.Show(ViewType(), SortKey(mode) != SORT_NONE, std::ref(insertPump));
    if (!inserted)
        return false;
    ClearBusy(BUSY_FILE_INSERT);
    // A finished phase clears only its own bit, and a cancel clears them all, so finding the next
    // bit still set is the proof that nobody has cancelled.
    bool sorted = IsBusy(BUSY_FILE_SORT);
    if (sorted) {
        g.model.Sort(mode, Natural());
        ClearBusy(BUSY_FILE_SORT);
    }
    // Given even when the sort was cancelled, so the control's count matches what the model shows.
    // The flag keeps the scroll position.
    if (g.list)
        ::SendMessageW(g.list, LVM_SETITEMCOUNT, g.model.ShownCount(), LVSICF_NOSCROLL);
    if (!sorted)
        return false;
    // Find gives -1 for an unknown name. The index is raised to 0 only to fetch something, and is
    // tested before the entry is touched, so a missing name leaves the list without a cursor.
    if (!cursorName.empty()) {
        int index = g.model.Find(cursorName);
        if (FileEntry* entry = g.model.At(static_cast<size_t>(std::max(index, 0))); index >= 0 && entry->viewIndex >= 0)
            SetFileListCursor(entry->viewIndex);
    }
    // Looks up the icons of the visible rows right away. With top 40 and a page of 20 the loop
    // covers 40 to 60, one more than a page, so a partly visible row is included. Entries already
    // checked are passed over.
    if (IsBusy(BUSY_FILE_ICONS) && Settings().dispiconadvance) {
        int top = ListTop();
        int page = ListPage();
        for (int i = top; i <= top + page && IsBusy(BUSY_FILE_ICONS); ++i) {
            FileEntry* entry = g.model.Shown(i);
            if (!entry)
                break;
            if (!(entry->attributes & ATTR_CHECKED))
                RefreshNow(*entry);
        }
    }
    if (!IsBusy(BUSY_FILE_ICONS))
        return false;
    ClearBusy(BUSY_FILE_ICONS);
    // Whatever icons are still missing are left to the idle pass.
    if (g.model.Count() > 0)
        g.idle.Set(g.model, g.folder);
    return true;
}

// A name recorded for the current root wins over the present cursor. The second test needs the old
// folder and the old model, so this must be called before either is replaced.
std::wstring RememberedCursor(const std::wstring& folder)
{
    RootRecord* root = CurrentRoot();
    if (root && !root->cursorName.empty())
        return root->cursorName;
    // The same folder again (a View toggle, a rename): the cursor stays where it was.
    if (FileEntry* entry = CursorEntry(); entry && SameFolder(folder, g.folder))
        return entry->FullName();
    return {};
}

void ListUp(const std::wstring& folder, DWORD attributes, bool rescan)
{
    LockScope setup(MutexSlot(LOCK_FILE_SETUP), L"WM_FILE_ListUp");
    // Stops the idle pass before the model is touched, so that the wait for its lock further down
    // is short.
    g.idle.Cancel();
    // Raises all phase bits together. Each phase lowers its own when done; a cancel lowers the
    // whole group, which stops the running phase and those still to come.
    SetBusy(BUSY_FILE_PHASES);
    g.subclass.busy = true;
    g.dropAllowed = false;
    std::wstring cursorName = RememberedCursor(folder);
    ResetInteraction();
    ++g.generation;

    EnableScaler(false);
    // The cursor is taken off and the count set to 0 before the model is cleared, so the control
    // does not ask for rows that are gone.
    ClearCursor();
    if (g.list)
        ::SendMessageW(g.list, LVM_SETITEMCOUNT, 0, 0);
    GaugeSetLabel(L"@FRelease", static_cast<int>(g.model.Count()));
    {
        // Held just for the clearing, so the idle thread cannot be reading entries while they are
        // freed.
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_CalcelIdle");
        g.model.Clear();
    }
    g.folder = WithTrailingSlash(folder);
    g.folderAttributes = attributes;

    bool listed = false;
    // A folder known to be locked is not scanned at all; only the look and the status change.
    if (attributes & ATTR_LOCKED) {
        SetLockedLook(true);
        SetStatusLocked();
    } else {
        SetLockedLook(false);
        // Forgetting the kept scan makes the folder be read anew; otherwise ScanFolder is handed
        // the record of the last scan.
        if (rescan)
            ForgetScan(g.scan);
        PhasePump enumerationPump(BUSY_FILE_SCAN);
        // The number of entries is not known yet, so the pump gets 0 throughout.
        ScanFolder(g.scan, g.folder, Lister(), [&] { return enumerationPump(0); });
        // Tested before the failure flag, so that a scan broken off by a newer request is not
        // shown as a folder that cannot be listed.
        if (!IsBusy(BUSY_FILE_SCAN)) {
            // Cancelled while enumerating: the next request takes over.
        } else if (g.scan.failed) {
            // Not an empty folder: say that it cannot be listed.
            SetLockedLook(true);
            SetStatusLocked();
        } else {
            // The scan already has all the counts, so the status bar is right before the slower
            // building starts.
            ShowCounts();
            GaugeSetLabel(L"@FSearch", static_cast<int>(std::min<size_t>(g.scan.records.size(), INT_MAX)));
            PhasePump scanPump(BUSY_FILE_SCAN);
            bool built;
            {
                LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_CalcelIdle");
                // The idle lock covers the whole build, since the entry array changes until it
                // ends.
                built = g.model.Build(g.scan, std::ref(scanPump));
            }
            // The pump may have run a request for another folder in between: this listing is over.
            if (built && IsBusy(BUSY_FILE_SCAN)) {
                ClearBusy(BUSY_FILE_SCAN);
                listed = FillList(cursorName);
                EnableScaler(true);
                // The recorded name is good for one listing. Left in place, it would override the
                // user's later cursor at each redisplay.
                if (RootRecord* root = CurrentRoot())
                    root->cursorName.clear();
            }
        }
    }
    GaugeStep(kGaugeReset);
    if (listed && CallLink(TreeLinks().caretNode, static_cast<const FolderNode*>(nullptr)))
        UpdateCommandStates(std::nullopt);
    g.subclass.busy = false;
    g.dropAllowed = true;
}

void Resort(uint32_t mode)
{
    SetBusy(BUSY_FILE_SORT);
    // Held as an entry, not as an index, because sorting moves rows but leaves the entries
    // themselves alone.
    FileEntry* cursor = CursorEntry();
    if (g.list)
        ::SendMessageW(g.list, WM_SETREDRAW, FALSE, 0);
    g.model.Sort(mode, Natural());
    // The new mode is stored only if the sort was not cancelled, so the setting does not name an
    // order that the list does not have.
    if (IsBusy(BUSY_FILE_SORT)) {
        Settings().sortmode = mode;
        if (cursor && cursor->viewIndex >= 0)
            SetFileListCursor(cursor->viewIndex);
        ClearBusy(BUSY_FILE_SORT);
    }
    if (g.list) {
        ::SendMessageW(g.list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(g.list, nullptr, TRUE);
    }
    g.subclass.busy = false;
    g.dropAllowed = true;
}

// Empties the list and the model (a root switch).
void ClearModel()
{
    g.idle.Cancel();
    ClearBusy(BUSY_FILE_PHASES);
    // Reached from inside a listing's own pump, this must not clear the model that the listing is
    // still filling. It drops any waiting request and leaves the clearing to RunRequests.
    if (g.listing) {
        // The running listing stops at its next step and the list is emptied after it.
        g.pending = PendingRequest{};
        g.clearAfter = true;
        return;
    }
    ClearCursor();
    if (g.list)
        ::SendMessageW(g.list, LVM_SETITEMCOUNT, 0, 0);
    {
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_CalcelIdle");
        g.model.Clear();
    }
    // An empty folder name marks the pane as showing nothing: Redisplay and InsertFromDisk then
    // return at once.
    g.folder.clear();
}

// ---- changes from disk ---------------------------------------------------------------------

// The cursor stays on its entry when items move under it.
class KeepCursor {
public:
    // Must be created before ClearCursor, which would leave nothing to remember. The callers also
    // create it before their LockScope, so it is destroyed after the lock is released and the
    // cursor messages are sent with the lock free.
    KeepCursor() : m_entry(CursorEntry()) {}
    ~KeepCursor()
    {
        if (m_entry && m_entry->viewIndex >= 0)
            SetFileListCursor(m_entry->viewIndex);
    }
    // Open to the callers so that RemoveFromDisk can blank it when the remembered entry is the one
    // being removed.
    FileEntry* m_entry;
};

void ShowCountChange()
{
    // Indexes have shifted, so the old hot item may now be another entry.
    g.subclass.hotItem = -1;
    if (g.list)
        ::SendMessageW(g.list, LVM_SETITEMCOUNT, g.model.ShownCount(), LVSICF_NOSCROLL);
    ShowCounts();
}

// Returns the new view index, or -1. That value covers both a refusal (no folder, locked, listing,
// name already present) and an entry that was added but is hidden by the current view.
int InsertFromDisk(const FindRecord& record)
{
    if (g.folder.empty() || g.lockedLook || g.listing)
        return -1;
    if (g.model.Find(record.name) >= 0)
        return -1;
    FindRecord held = record;
    // A new folder is tried out here, because a record read from disk does not say whether it can
    // be listed. One that cannot gets the locked attribute before it enters model and scan.
    if ((held.attributes & FILE_ATTRIBUTE_DIRECTORY) && !Lister().CanList(JoinPath(g.folder, held.name)))
        held.attributes |= ATTR_LOCKED;
    InsertResult result;
    {
        KeepCursor keep;
        ClearCursor();
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_InsertEntry");
        result = g.model.Insert(held, ViewType(), Settings().sortmode, Natural());
        ScanAdd(g.scan, held);
    }
    ShowCountChange();
    if (result.viewIndex >= 0) {
        RefreshNow(*result.entry);
        Relayout(ScalerValue());
    }
    return result.viewIndex;
}

bool RemoveFromDisk(const std::wstring& fullName)
{
    if (g.listing)
        return false;
    int index = g.model.Find(fullName);
    FileEntry* entry = g.model.At(static_cast<size_t>(std::max(index, 0)));
    if (index < 0 || !entry)
        return false;
    {
        KeepCursor keep;
        // The entry is freed below, so the cursor must not be put back on it; removing the
        // cursor's own entry leaves the list without one.
        if (keep.m_entry == entry)
            keep.m_entry = nullptr;
        ClearCursor();
        // A press waiting to become a drag would otherwise keep pointing at the freed entry.
        if (g.subclass.dragEntry == entry)
            g.subclass.dragEntry = nullptr, g.subclass.dragCandidate = false;
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_RemoveEntry");
        g.model.Remove(entry);
        ScanRemove(g.scan, fullName);
    }
    ShowCountChange();
    Relayout(ScalerValue());
    return true;
}

// An entry found again on disk, under its name or a new one: refreshed and moved to where it
// belongs now (shown or filtered out, sorted), the cursor and mark staying on it.
bool ReplaceFromDisk(const std::wstring& name, const FindRecord& record)
{
    if (g.listing)
        return false;
    int index = g.model.Find(name);
    FileEntry* entry = g.model.At(static_cast<size_t>(std::max(index, 0)));
    if (index < 0 || !entry)
        return false;
    FindRecord held = record;
    // The locked state is carried over from the old entry rather than tried again on disk.
    if (entry->IsLocked())
        held.attributes |= ATTR_LOCKED;
    {
        KeepCursor keep;
        ClearCursor();
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_UpdateEntry");
        // Update comes first because Place decides visibility and sort position from the new
        // values.
        g.model.Update(*entry, held);
        g.model.Place(*entry, ViewType(), Settings().sortmode, Natural());
        // The scan is told the old name too, so that after a rename it can find the record filed
        // under it.
        ScanUpdate(g.scan, held, &name);
    }
    ShowCountChange();
    if (g.list)
        ::InvalidateRect(g.list, nullptr, FALSE);  // items may have moved
    RefreshNow(*entry);
    Relayout(ScalerValue());
    if (entry == CursorEntry())
        ShowEntryInBars(entry);
    return true;
}

bool RefreshEntryNow(const std::wstring& fullName)
{
    int index = g.listing ? -1 : g.model.Find(fullName);
    if (index < 0)
        return false;
    RefreshNow(*g.model.At(static_cast<size_t>(index)));
    return true;
}

// Every entry is looked at again by the background pass, not here: overlay handlers are slow and
// the folder may hold many thousands of entries.
void RefreshAllInBackground()
{
    // During a listing there is nothing to do here, since a listing ends by starting the pass
    // itself.
    if (g.listing || g.model.Count() == 0)
        return;
    {
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_SetIdle");
        // Takes the checked mark off each entry, so that the pass treats all of them as due again.
        for (FileEntry* entry : g.model.Entries())
            entry->attributes &= ~ATTR_CHECKED;
    }
    g.idle.Set(g.model, g.folder);
}

// Runs a request, and the ones that arrive while it pumps, one after the other. Nothing enters a
// listing half built: a request that arrives meanwhile cancels the running one and waits here.
void RunRequests(PendingRequest request)
{
    // Reached when the pump of a running listing dispatches another request. The waiting slot is
    // overwritten, so if B and then C arrive while A is being listed, A stops and only C runs.
    if (g.listing) {
        g.pending = std::move(request);
        ClearBusy(BUSY_FILE_PHASES);
        return;
    }
    g.listing = true;
    {
        // Gives the pumping operation a way to stop the running phases, by the same bits that a
        // newer request clears.
        PumpingOperation operation([] { ClearBusy(BUSY_FILE_PHASES); });
        for (;;) {
            if (request.list)
                ListUp(request.folder, request.attributes, request.rescan);
            else if (request.resort)
                Resort(request.mode);
            // A deferred close ends the loop even if requests are waiting; they are thrown away
            // below.
            if (CloseDeferred() || (!g.pending.list && !g.pending.resort))
                break;
            request = std::exchange(g.pending, PendingRequest{});
        }
        g.pending = PendingRequest{};
        // Must be lowered before ClearModel is called, which would otherwise take the listing as
        // still running and put the clearing off again.
        g.listing = false;
        if (std::exchange(g.clearAfter, false))
            ClearModel();
        if (g.relayoutAfter) {
            g.relayoutAfter = false;
            Relayout(ScalerValue());
        }
    }
    // Commands that came while the listing pumped run now, against the whole list.
    HWND main = App().mainWindow;
    // The exchange empties the stored list before any command can add to it. The ids are posted,
    // not run, so they are handled after this call has returned; when the program is closing they
    // are dropped.
    for (UINT id : std::exchange(g.deferredCommands, {}))
        if (main && !CloseDeferred())
            ::PostMessageW(main, WM_COMMAND, id, 0);
}

LRESULT OnListRequest(HWND main, WPARAM wParam, LPARAM lParam)
{
    // The message serves two purposes. With a path in wParam it is a folder request and lParam
    // holds the attributes; without one it is a sort request and lParam holds the mode.
    std::unique_ptr<std::wstring> path = TakeListRequestPath(wParam);
    PendingRequest request;
    if (path) {
        request.list = true;
        request.folder = *path;
        request.attributes = static_cast<DWORD>(lParam);
    } else {
        request.resort = true;
        request.mode = static_cast<uint32_t>(lParam);
    }
    RunRequests(std::move(request));
    return 0;
}

void Redisplay()
{
    if (g.folder.empty())
        return;
    // Posted rather than called, so that a handler in the middle of its work does not have the
    // list replaced under it. The posted form does not ask for a rescan.
    if (HWND main = App().mainWindow)
        PostListRequest(main, g.folder, g.folderAttributes);
}

// ---- opening entries -----------------------------------------------------------------------

bool OpenWithShell(const std::wstring& path, const std::wstring& folder)
{
    SHELLEXECUTEINFOW info{sizeof info};
    // Makes the shell complete the launch before returning, so nothing depends on this thread
    // pumping messages afterwards.
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = App().mainWindow;
    info.lpFile = path.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool ShowShellProperties(HWND owner, const std::wstring& path)
{
    return ::SHObjectProperties(owner, SHOP_FILEPATH, path.c_str(), nullptr) != FALSE;
}

void OpenEntry(FileEntry& entry)
{
    // A countdown left by the first click would scroll the list after the entry has been opened.
    CancelClickCountdown();
    std::wstring path = EntryPath(entry);
    if (entry.IsFolder()) {
        // Folders are opened through the tree, so that tree and list stay on the same folder.
        CallLink(TreeLinks().openFolder, false, WithTrailingSlash(path));
        return;
    }
    std::wstring folder = WithoutTrailingSlash(g.folder);
    if (g_seams.openFile)
        g_seams.openFile(path, folder);
}

// With no cursor, as after a double click on empty space, this goes to the parent folder, which is
// what the cursor shown over empty space announces.
void ActivateCursor(HWND main)
{
    if (FileEntry* entry = CursorEntry()) {
        OpenEntry(*entry);
        return;
    }
    CancelClickCountdown();
    if (main)
        ::PostMessageW(main, WM_COMMAND, IDM_PARENT_FOLDER, 0);
}

// ---- drag ----------------------------------------------------------------------------------

void BeginDrag(int item)
{
    FileEntry* dragged = g.model.Shown(item);
    if (!dragged || !g.dropAllowed)
        return;
    HWND tree = CallLink(TreeLinks().window, static_cast<HWND>(nullptr));
    if (tree && ::GetFocus() == tree)
        return;
    // Marked entries are dragged as a group; the cursor entry counts only when nothing is marked.
    // The drag starts only if the pressed entry belongs to the result: with A and B marked,
    // pulling on C does nothing.
    std::vector<DraggedEntry> entries;
    bool draggedIncluded = false;
    for (FileEntry* entry : g.model.Entries())
        if (entry->marked) {
            entries.push_back({entry->FullName(), entry->IsFolder()});
            draggedIncluded = draggedIncluded || entry == dragged;
        }
    if (entries.empty())
        if (FileEntry* cursor = CursorEntry()) {
            entries.push_back({cursor->FullName(), cursor->IsFolder()});
            draggedIncluded = cursor == dragged;
        }
    if (!draggedIncluded)
        return;
    if (g_seams.startDrag)
        g_seams.startDrag(g.folder, entries);
}

// ---- tips ----------------------------------------------------------------------------------

void UpdateTip(int hot)
{
    if (!g.tip)
        return;
    ::KillTimer(g.list, kTipTimer);
    FileEntry* entry = g.model.Shown(hot);
    if (!Settings().partffntips || !entry) {
        HideTipWindow(g.tip);
        return;
    }
    // The returned width is dropped; the call makes sure that the entry is measured before
    // NameIsCut looks at it.
    g.model.NameWidth(*entry);
    RECT label{};
    // The control reads from left which rectangle is wanted, then overwrites it with the answer.
    // The same holds for the other LVM_GETITEMRECT calls.
    label.left = LVIR_LABEL;
    ::SendMessageW(g.list, LVM_GETITEMRECT, hot, reinterpret_cast<LPARAM>(&label));
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(g.list, LVM_GETITEMRECT, hot, reinterpret_cast<LPARAM>(&cell));
    // Moves the label past the icon: with a gap of 8 and an icon width of 16 the shift is 4 + 16 +
    // 1 = 21 pixels.
    int shift = g.layout.gap / 2 + g.layout.iconWidth + 1;
    ::OffsetRect(&label, shift, 0);
    POINT mouse{};
    ::GetCursorPos(&mouse);
    ::ScreenToClient(g.list, &mouse);
    RECT client{};
    ::GetClientRect(g.list, &client);
    // A tip is worth showing only when the pointer is on the name and the name does not fit in its
    // column or in the window.
    if (!::PtInRect(&label, mouse) || !NameIsCut(g.layout, *entry, cell.left, client.right)) {
        HideTipWindow(g.tip);
        return;
    }
    // Text and place are fixed now and shown by ListProc when the timer fires. A wait of zero or
    // less becomes 1 ms.
    g.tipText = entry->FullName();
    g.tipAt = {TextStart(g.layout, cell.left) - 2, cell.top};
    ::ClientToScreen(g.list, &g.tipAt);
    ::SetTimer(g.list, kTipTimer, static_cast<UINT>(std::max(Settings().partffnwait, 1)), nullptr);
}

// ---- the list subclass ---------------------------------------------------------------------

void SetListCursor(HCURSOR cursor)
{
    // Remembered in any case, but put on screen only while the pointer is over the list, so
    // another window's cursor is left alone.
    g.subclass.current = cursor;
    POINT point{};
    ::GetCursorPos(&point);
    if (::WindowFromPoint(point) == g.list)
        ::SetCursor(cursor);
}

int ItemAt(POINT point)
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    int item = static_cast<int>(::SendMessageW(g.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item >= 0)
        return item;
    // In list mode the control knows only the label; the whole cell counts.
    int top = ListTop(), last = std::min<int>(top + ListPage() + 1, static_cast<int>(g.model.ShownCount()) - 1);
    // The last index stays within the shown items: with 5 shown, top 0 and a page of 20 it is
    // min(21, 4) = 4. An empty list gives -1 and the loop does not run.
    for (int i = top; i <= last; ++i) {
        RECT cell{};
        cell.left = LVIR_BOUNDS;
        if (::SendMessageW(g.list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&cell)) && ::PtInRect(&cell, point))
            return i;
    }
    return -1;
}

// Answers whether the hot item changed.
bool UpdateHot(POINT point, HWND under)
{
    Subclass& s = g.subclass;
    if (s.busy) {
        SetListCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return false;
    }
    int item = under == g.list ? ItemAt(point) : -1;
    bool changed = item != s.hotItem;
    if (changed) {
        // The new index is stored before either row is redrawn, so that both paint with the right
        // hot state.
        int old = std::exchange(s.hotItem, item);
        RedrawItem(old);
        RedrawItem(item);
    }
    SetListCursor(item >= 0 ? s.arrow : s.emptySpace);
    return changed;
}

// Travels through the container, whose handler answers by working out the tip for the new item.
void SendHotChanged()
{
    ::SendMessageW(g.container, WM_ZRX_LIST_HOT_CHANGED, static_cast<WPARAM>(g.subclass.hotItem),
                   reinterpret_cast<LPARAM>(g.list));
}

void OnHover(HWND under, POINT point)
{
    Subclass& s = g.subclass;
    RECT client{};
    ::GetClientRect(g.list, &client);
    if (under == g.list && ::PtInRect(&client, point)) {
        s.lastMouse = point;
        int top = ListTop();
        bool scrolled = top != s.lastTop;
        s.lastTop = top;
        // UpdateHot stands first so that it runs in any case. The change is reported only when the
        // list has scrolled under the pointer; plain pointer moves are reported from WM_MOUSEMOVE.
        if (UpdateHot(point, under) && scrolled)
            SendHotChanged();
        return;
    }
    // The pointer has left the list: the hot row is redrawn as normal and the report of -1 hides
    // the tip.
    if (s.hotItem >= 0) {
        RedrawItem(std::exchange(s.hotItem, -1));
        SendHotChanged();
    }
    s.current = s.arrow;
}

void StartDragCandidate(POINT point)
{
    Subclass& s = g.subclass;
    int item = -1;
    int top = ListTop(), last = std::min<int>(top + ListPage() + 1, static_cast<int>(g.model.ShownCount()) - 1);
    for (int i = top; i <= last; ++i) {
        RECT cell{};
        cell.left = LVIR_BOUNDS;
        if (!::SendMessageW(g.list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&cell)))
            continue;
        // Only the name part of the cell can be dragged by; a press on size, date or attributes
        // does not count.
        RECT area{cell.left, cell.top, cell.left + NameAreaWidth(g.layout), cell.bottom};
        if (::PtInRect(&area, point)) {
            item = i;
            break;
        }
    }
    if (item < 0)
        return;
    LVHITTESTINFO hit{};
    hit.pt = point;
    int hitItem = static_cast<int>(::SendMessageW(g.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The control notices drags on its own icon and label by itself, so a candidate here would
    // start the drag twice. This covers the rest of the name area.
    if (hitItem == item && (hit.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)))
        return;
    s.dragCandidate = true;
    s.dragItem = item;
    s.dragEntry = g.model.Shown(item);
    s.pressPoint = point;
    ::SetCapture(g.list);
}

void EndDragCandidate()
{
    if (!g.subclass.dragCandidate)
        return;
    g.subclass.dragCandidate = false;
    // The capture may have passed to another window meanwhile, and then it is not the list's to
    // release.
    if (::GetCapture() == g.list)
        ::ReleaseCapture();
}

LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Subclass& s = g.subclass;
    // Copied out because WM_NCDESTROY resets the record and still needs the old procedure for its
    // last call.
    WNDPROC previous = s.previous;
    switch (message) {
    case WM_ZRX_LIST_PARTNER:
        s.partner = reinterpret_cast<HWND>(wParam);
        return 0;
    case WM_ZRX_HOVER:
        OnHover(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_ZRX_LIST_HOT_ITEM:
        return s.hotItem;
    case WM_ZRX_LIST_HOT_FLAG:
        return s.hotFlag;
    case WM_ZRX_LIST_SET_HOT:
        return std::exchange(s.hotFlag, wParam != 0);
    case WM_ZRX_LIST_FULL_VIEW: {
        int item = static_cast<int>(wParam);
        RECT before{};
        before.left = LVIR_BOUNDS;
        if (!g.model.Shown(item) || !::SendMessageW(window, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&before)))
            return 0;
        ::SendMessageW(window, LVM_ENSUREVISIBLE, item, FALSE);
        RECT after{};
        after.left = LVIR_BOUNDS;
        ::SendMessageW(window, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&after));
        // The list scrolled sideways, so the pointer is moved along to stay on the same item. If
        // the left edge went from 300 to 180, the pointer moves 120 pixels to the left.
        if (after.left != before.left) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::SetCursorPos(cursor.x + after.left - before.left, cursor.y);
        }
        return 0;
    }
    case WM_ZRX_LIST_ICONS_DUE:
        ApplyIconResults();
        return 0;
    case WM_TIMER:
        if (wParam == kTipTimer) {
            ::KillTimer(window, kTipTimer);
            if (g.tip && !g.tipText.empty())
                ShowTipWindow(g.tip, g.tipText, g.tipAt);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && s.current) {
            ::SetCursor(s.busy ? ::LoadCursorW(nullptr, IDC_WAIT) : s.current);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (point.x == s.lastMouse.x && point.y == s.lastMouse.y)
            break;
        s.lastMouse = point;
        if (s.dragCandidate) {
            if (std::abs(point.x - s.pressPoint.x) > kDragThreshold ||
                std::abs(point.y - s.pressPoint.y) > kDragThreshold) {
                int item = s.dragItem;
                POINT press = s.pressPoint;
                // Ends the press before the notification goes out, as the drag may run its own
                // mouse loop and needs the capture free. Item and press point were copied for the
                // same reason.
                EndDragCandidate();
                NMLISTVIEW notify{};
                notify.hdr.hwndFrom = window;
                notify.hdr.idFrom = kFileListId;
                // Sends what the control would send for a drag on its label, so both kinds reach
                // BeginDrag by one route.
                notify.hdr.code = LVN_BEGINDRAG;
                notify.iItem = item;
                notify.ptAction = press;
                ::SendMessageW(::GetParent(window), WM_NOTIFY, kFileListId, reinterpret_cast<LPARAM>(&notify));
            }
            return 0;
        }
        if (UpdateHot(point, window))
            SendHotChanged();
        break;
    }
    case WM_LBUTTONDOWN: {
        // The control goes first, so that selection and its own drag detection are done. A
        // candidate starts only if nobody holds the mouse after that.
        LRESULT result = ::CallWindowProcW(previous, window, message, wParam, lParam);
        if (!::GetCapture())
            StartDragCandidate({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return result;
    }
    case WM_LBUTTONUP:
        EndDragCandidate();
        break;
    case WM_LBUTTONDBLCLK: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int item = ItemAt(point);
        if (item >= 0) {
            RECT label{};
            label.left = LVIR_LABEL;
            ::SendMessageW(window, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&label));
            // The control recognises only its label, which is narrower than the drawn row. A
            // double click at x 340 in a row whose label starts at 200 is passed on as one at 200,
            // so that it counts as a hit on the item.
            if (point.x > label.left)
                lParam = MAKELPARAM(label.left, point.y);
        }
        break;
    }
    case WM_MOUSEWHEEL: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HWND under = ::WindowFromPoint(screen);
        // Wheel messages go to the window with the focus, so a turn made over the tree is
        // forwarded there. One made outside both windows is dropped.
        if (s.partner && under == s.partner)
            return ::SendMessageW(s.partner, message, wParam, lParam);
        RECT rect{};
        ::GetWindowRect(window, &rect);
        if (!::PtInRect(&rect, screen))
            return 0;
        break;
    }
    case WM_CHAR:
        return 0;  // no incremental search
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        s = Subclass{};
        return ::CallWindowProcW(previous, window, message, wParam, lParam);
    }
    return ::CallWindowProcW(previous, window, message, wParam, lParam);
}

// ---- notifications -------------------------------------------------------------------------

bool IsHot(int item, const FileEntry& entry)
{
    if (item != g.subclass.hotItem)
        return false;
    GUITHREADINFO info{sizeof info};
    ::GetGUIThreadInfo(::GetCurrentThreadId(), &info);
    // While something holds the mouse, as during a drag, only folders light up, and only when
    // drops into listed folders are turned on. An open menu does not count as such a hold.
    if (!info.hwndCapture || (info.flags & GUI_POPUPMENUMODE))
        return true;
    return entry.IsFolder() && Settings().filelistfolderdrop;
}

LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the control would not ask again for each item, and PaintFileItem
        // would never run.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        int item = static_cast<int>(draw.nmcd.dwItemSpec);
        FileEntry* entry = g.model.Shown(item);
        if (!entry)
            return CDRF_SKIPDEFAULT;
        RECT cell{};
        cell.left = LVIR_BOUNDS;
        ::SendMessageW(g.list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&cell));
        // The row is as wide as the columns drawn in it, whatever the control measures for its
        // label: the fill must cover all that an earlier paint left.
        cell.right = std::max<LONG>(cell.right, cell.left + g.layout.itemWidth);
        ItemLook look;
        look.selected = ::SendMessageW(g.list, LVM_GETITEMSTATE, item, LVIS_SELECTED) != 0;
        look.focused = ::GetFocus() == g.list;
        look.hot = IsHot(item, *entry);
        look.underline = Settings().underline != 0;
        look.cutFill = Settings().clipboardmarkfile > 0 && Settings().clipboardmarkfile != 100;
        look.background = static_cast<COLORREF>(::SendMessageW(g.list, LVM_GETBKCOLOR, 0, 0));
        look.ascent = g.measure ? g.measure->Ascent() : 0;
        look.mainImages = AppImageLists().main.get();
        look.systemImages = g.systemImages;
        // Only overlay numbers above kStandardOverlays get an icon from the overlay table here.
        if (Settings().use && entry->overlay > kStandardOverlays)
            look.overlayIcon = AppOverlays().IconToDraw(entry->overlay);
        g.model.NameWidth(*entry);
        HFONT old = static_cast<HFONT>(::SelectObject(draw.nmcd.hdc, ListFont()));
        PaintFileItem(draw.nmcd.hdc, cell, *entry, g.layout, look);
        ::SelectObject(draw.nmcd.hdc, old);
        // Tells the control to draw nothing itself, since the row is complete.
        return CDRF_SKIPDEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}

void OnDisplayInfo(NMLVDISPINFOW& info)
{
    FileEntry* entry = g.model.Shown(info.item.iItem);
    if (!entry)
        return;
    if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0) {
        std::wstring text = entry->FullName();
        // The buffer size includes the closing zero: a size of 260 leaves room for 259 characters,
        // and a longer name is cut.
        size_t n = std::min<size_t>(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
        std::copy_n(text.data(), n, info.item.pszText);
        info.item.pszText[n] = 0;
    }
    if (info.item.mask & LVIF_IMAGE)
        info.item.iImage = entry->image;
}

void MarkItems(int first, int last, MarkMode mode)
{
    // MarkRange answers with the rows to repaint, or with nothing if no mark changed.
    if (auto range = g.model.MarkRange(first, last, mode))
        ::SendMessageW(g.list, LVM_REDRAWITEMS, range->first, range->second);
}

void OnClick(const NMITEMACTIVATE& click)
{
    if (g.tip)
        HideTipWindow(g.tip);
    int item = click.iItem;
    if (!g.model.Shown(item))
        return;
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
    ::SendMessageW(g.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(g.list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&cell));
    // The icon area counts from the cell's left edge, even where the control reports no hit: with
    // left at 100 and an icon width of 16, x from 100 to 116 is on the icon.
    bool onIcon = (hit.flags & LVHT_ONITEMICON) ||
                  (click.ptAction.x >= cell.left && click.ptAction.x < cell.left + 1 + g.layout.iconWidth);
    // A click on the icon toggles the mark. Elsewhere it starts a countdown of one double click
    // time, after which the item is scrolled into full view; a second click in that time opens the
    // entry and cancels it.
    if (onIcon)
        MarkItems(item, item, MarkMode::Toggle);
    else if (!(click.uKeyFlags & LVKF_SHIFT) && Settings().clickfullview)
        StartClickCountdown(::GetDoubleClickTime(), item);
    SetFileListCursor(item);
    // A click on the item that is already the cursor brings no selection change, so the bars are
    // refreshed here as well.
    ShowEntryInBars(g.model.Shown(item));
}

// The control repaints only what it measures as the item's label; the cursor's highlight reaches
// over the extension, so the whole row is repainted when an item's state changes.
void InvalidateRow(int item)
{
    if (item < 0) {
        ::InvalidateRect(g.list, nullptr, FALSE);
        return;
    }
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (!::SendMessageW(g.list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&row)))
        return;
    row.right = std::max<LONG>(row.right, row.left + g.layout.itemWidth);
    ::InvalidateRect(g.list, &row, FALSE);
}

void OnItemChanged(const NMLISTVIEW& change)
{
    if (change.uChanged & LVIF_STATE)
        InvalidateRow(change.iItem);
    // A virtual list reports a change to all its items as index -1, as ClearCursor causes.
    if (change.iItem < 0) {
        UpdateCommandStates(std::nullopt);
        return;
    }
    // True only on the step from unselected to selected, so focus changes and lost selections do
    // not touch marks or the anchor.
    bool gained = (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                  !(change.uOldState & LVIS_SELECTED);
    FileEntry* entry = g.model.Shown(change.iItem);
    if (!gained) {
        UpdateCommandStates(std::nullopt);
        return;
    }
    // Only the user's own moves set marks: Ctrl toggles the new item, Shift toggles the stretch
    // from the anchor to it, so anchor 3 and new item 6 cover 3 to 6.
    if (!g.settingCursor) {
        if (::GetKeyState(VK_CONTROL) < 0) {
            MarkItems(change.iItem, change.iItem, MarkMode::Toggle);
        } else if (::GetKeyState(VK_SHIFT) < 0 && g.anchor >= 0) {
            MarkItems(g.anchor, change.iItem, MarkMode::Toggle);
            CancelClickCountdown();
        }
    }
    // Set after use, so the next Shift move starts where this one ended.
    g.anchor = change.iItem;
    ShowEntryInBars(entry);
}

void OnRightClick(const NMITEMACTIVATE& click)
{
    if (g.tip)
        HideTipWindow(g.tip);
    POINT screen{};
    ::GetCursorPos(&screen);
    FileEntry* entry = g.model.Shown(click.iItem);
    if (!entry) {
        if (g_seams.folderMenu)
            g_seams.folderMenu(g.folder, screen);
        return;
    }
    SetFileListCursor(click.iItem);
    if (g_seams.itemMenu)
        g_seams.itemMenu(EntryPath(*entry), screen);
}

void OnKeyDown(const NMLVKEYDOWN& key)
{
    switch (key.wVKey) {
    // Keys that move or extend the selection are left to the control; other keys are offered to
    // the main window.
    case VK_SHIFT: case VK_CONTROL: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        return;
    }
    HWND main = App().mainWindow;
    if (WindowHooks().keyDown && WindowHooks().keyDown(main, key.wVKey, 0))
        CancelClickCountdown();
}

UINT FrameMessage()
{
    // The number is handed out at run time and is no constant, which is why PaneMessages compares
    // it outside its switch.
    static const UINT message = ::RegisterWindowMessageW(L"ZRX_FILE_PaneFrame");
    return message;
}

void DrawPaneFrame(bool lit)
{
    if (!g.container)
        return;
    WindowDC dc(g.container);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(g.container, &client);
    // Starts at the separator, so the tree's side is left out. The unlit frame is drawn in the
    // list's background colour, which wipes out the lit one.
    RECT frame{PaneSeparator(), 0, client.right, client.bottom};
    ::FrameRect(dc.get(), &frame, AppColors().Brush(lit ? kColorUnderline : kColorListBack));
}

void UpdatePaneFrame()
{
    bool lit = g.list && ::GetFocus() == g.list && Settings().underline;
    if (lit == g.frameLit)
        return;
    g.frameLit = lit;
    DrawPaneFrame(lit);
}

// An empty result means that the notification was not handled here and may go to others.
std::optional<LRESULT> OnNotify(NMHDR& header)
{
    if (header.hwndFrom != g.list)
        return std::nullopt;
    switch (header.code) {
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    case LVN_GETDISPINFOW:
        OnDisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
        return 0;
    case LVN_ODFINDITEMW:
        // Answers "not found" to the control's search by typed text.
        return -1;
    case LVN_ODCACHEHINT:
        return 0;
    case NM_CLICK:
        OnClick(reinterpret_cast<NMITEMACTIVATE&>(header));
        return 0;
    case NM_RCLICK:
        OnRightClick(reinterpret_cast<NMITEMACTIVATE&>(header));
        return 0;
    case NM_DBLCLK:
        ActivateCursor(App().mainWindow);
        return 0;
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<NMLISTVIEW&>(header));
        return 0;
    case LVN_KEYDOWN:
        OnKeyDown(reinterpret_cast<NMLVKEYDOWN&>(header));
        return 0;
    case LVN_BEGINDRAG:
        BeginDrag(reinterpret_cast<NMLISTVIEW&>(header).iItem);
        return 0;
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
        UpdatePaneFrame();
        UpdateCommandStates(std::nullopt);
        return 0;
    }
    return std::nullopt;
}

// Files dropped from other programs onto the list; drops elsewhere in the container are the
// folder pane's.
bool OnDropFiles(HDROP drop)
{
    POINT point{};
    ::DragQueryPoint(drop, &point);
    ::MapWindowPoints(g.container, g.list, &point, 1);
    RECT client{};
    ::GetClientRect(g.list, &client);
    // Checked before the paths are taken, so that a drop meant for the folder pane still has its
    // handle intact.
    if (!::PtInRect(&client, point))
        return false;
    std::vector<std::wstring> files = TakeDroppedPaths(drop);
    std::wstring destination = g.folder;
    // With the setting on, a folder under the pointer receives the files; otherwise they go to the
    // listed folder.
    if (Settings().filelistfolderdrop)
        if (FileEntry* entry = g.model.Shown(ItemAt(point)); entry && entry->IsFolder())
            destination = WithTrailingSlash(EntryPath(*entry));
    if (!files.empty() && !destination.empty() && g.dropAllowed && g_seams.dropFiles)
        g_seams.dropFiles(files, destination);
    // The drop counts as handled even if nothing was passed on, since its paths have already been
    // taken.
    return true;
}

std::optional<LRESULT> PaneMessages(HWND container, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_ZRX_LIST_HOT_CHANGED:
        if (reinterpret_cast<HWND>(lParam) != g.list)
            return std::nullopt;
        UpdateTip(static_cast<int>(wParam));
        return 0;
    case WM_DROPFILES:
        if (g.list && OnDropFiles(reinterpret_cast<HDROP>(wParam)))
            return 0;
        return std::nullopt;
    case WM_PAINT:
        // The container paints its background; the frame goes on top once that is done.
        ::PostMessageW(container, FrameMessage(), 0, 0);
        return std::nullopt;
    }
    if (message == FrameMessage()) {
        DrawPaneFrame(g.frameLit);
        return 0;
    }
    return std::nullopt;
}

// ---- creation ------------------------------------------------------------------------------

// No input method for the list: it takes keys, not text. imm32 is loaded only for this.
void SwitchImeOff(HWND window)
{
    UniqueModule imm(::LoadLibraryW(L"imm32.dll"));
    if (!imm)
        return;
    using Associate = BOOL(WINAPI*)(HWND, void*, DWORD);
    if (auto associate = reinterpret_cast<Associate>(::GetProcAddress(imm.get(), "ImmAssociateContextEx")))
        associate(window, nullptr, 0);
}

void CreatePane(HWND container)
{
    g.container = container;
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    // The owner-data style makes the control ask for each item by index, and the shared image list
    // style stops it from destroying the application's images when it closes.
    g.list = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                   LVS_OWNERDATA | LVS_SHAREIMAGELISTS,
                               0, 0, 0, 0, container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileListId)),
                               instance, nullptr);
    if (!g.list)
        return;
    ::SendMessageW(g.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT,
                   LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    g.tip = CreateTipWindow(g.list, instance, kTipFlags);
    ::SendMessageW(g.list, LVM_SETTEXTCOLOR, 0, AppColors().Color(kColorText));
    // Set to the opposite first, so that the next call sees a change and repaints with the normal
    // colours.
    g.lockedLook = true;
    SetLockedLook(false);
    if (HIMAGELIST images = AppImageLists().main.get())
        ::SendMessageW(g.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    HFONT font = ListFont();
    ::SendMessageW(g.list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (g.tip)
        ::SendMessageW(g.tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    g.measure = std::make_unique<TextMeasure>(font);
    // The model keeps this pointer, so the measure must outlive it; DestroyPane takes it back
    // before freeing.
    g.model.SetMeasure(g.measure.get(), Gap());
    ::DragAcceptFiles(container, TRUE);
    if (g_seams.registerDropTarget)
        g_seams.registerDropTarget(g.list, container);
    // The name need not exist, because the attributes are given and the disk is not looked at. The
    // returned list belongs to the system and must not be destroyed.
    SHFILEINFOW info{};
    g.systemImages = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        L"x", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));

    // ListProc works from this record, so cursors are filled in before the procedure is installed.
    g.subclass = Subclass{};
    g.subclass.arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    g.subclass.emptySpace = AppImageSet().Cursor(kCursorUpFolder);
    if (!g.subclass.emptySpace)
        g.subclass.emptySpace = g.subclass.arrow;
    g.subclass.current = g.subclass.arrow;
    g.subclass.previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(g.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    SwitchImeOff(g.list);
    // Introduces the two windows to each other for wheel forwarding; this is skipped while there
    // is no tree.
    if (HWND tree = CallLink(TreeLinks().window, static_cast<HWND>(nullptr))) {
        ::SendMessageW(g.list, WM_ZRX_LIST_PARTNER, reinterpret_cast<WPARAM>(tree), 0);
        ::SendMessageW(tree, WM_ZRX_LIST_PARTNER, reinterpret_cast<WPARAM>(g.list), 0);
    }
    Relayout(ScalerValue());
    SetPaneWindows(PaneSlot::List, g.list, g.list);
}

void DestroyPane()
{
    g.idle.Cancel();
    if (g.tip)
        ::DestroyWindow(g.tip);
    if (g.container)
        ::DragAcceptFiles(g.container, FALSE);
    // Taken back while the window still exists, since the registration is tied to its handle.
    if (g.list && g_seams.revokeDropTarget)
        g_seams.revokeDropTarget(g.list);
    if (g.list)
        ::DestroyWindow(g.list);
    SetPaneWindows(PaneSlot::List, nullptr, nullptr);
    {
        LockScope idle(MutexSlot(LOCK_FILE_IDLE), L"FILE_CalcelIdle");
        g.model.Clear();
    }
    // The model must let go of the measure before it is freed on the next line.
    g.model.SetMeasure(nullptr, 8);
    g.measure.reset();
    ForgetScan(g.scan);
    g.tip = g.list = g.container = nullptr;
    g.folder.clear();
    g.lockedLook = false;
}

// ---- commands ------------------------------------------------------------------------------

// Commands that come while a listing pumps wait for it (they would act on a list half built).
bool DeferWhileListing(UINT id)
{
    if (!g.listing)
        return false;
    // An id that is already waiting is not added again, so pressing "select all" twice during a
    // listing toggles once.
    if (std::find(g.deferredCommands.begin(), g.deferredCommands.end(), id) == g.deferredCommands.end())
        g.deferredCommands.push_back(id);
    return true;
}

void RepaintAll()
{
    if (g.list)
        ::InvalidateRect(g.list, nullptr, FALSE);
}

void OnCommand(HWND main, UINT id, UINT, HWND)
{
    if (DeferWhileListing(id))
        return;
    switch (id) {
    case IDM_SELECT_ALL:
        g.model.MarkAllToggle();
        RepaintAll();
        break;
    case IDM_SELECT_REVERSE:
        g.model.MarkInvert();
        RepaintAll();
        break;
    case IDM_CLEAR_MARKS:
        // Works in two stages: the first use removes the marks; with none left, the next takes
        // away the cursor and gives the focus to the tree.
        if (g.model.ClearMarks() > 0) {
            RepaintAll();
        } else if (SelectedItem() >= 0) {
            ClearCursor();
            if (HWND tree = CallLink(TreeLinks().window, static_cast<HWND>(nullptr)))
                ::SetFocus(tree);
        }
        break;
    case IDM_TOGGLE_MARK: {
        // Toggles the focused item and steps to the next, so that repeated use marks a run of
        // rows. On the last row the cursor stays.
        int focused = static_cast<int>(::SendMessageW(g.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (focused < 0)
            break;
        MarkItems(focused, focused, MarkMode::Toggle);
        if (g.model.Shown(focused + 1))
            SetFileListCursor(focused + 1);
        break;
    }
    case IDM_CHILD_FOLDER:
        if (FileEntry* entry = CursorEntry(); entry && entry->IsFolder())
            OpenEntry(*entry);
        break;
    case IDM_ACTIVATE_ENTRY:
        if (FileEntry* entry = CursorEntry())
            OpenEntry(*entry);
        break;
    case IDM_FILE_PROPERTY: {
        std::wstring path;
        FileEntry* entry = CursorEntry();
        // The list's entry counts only while the list has the focus; otherwise the folder selected
        // in the tree is meant.
        if (entry && ::GetFocus() == g.list)
            path = EntryPath(*entry);
        else if (CallLink(TreeLinks().caretNode, static_cast<const FolderNode*>(nullptr)))
            path = CurrentRoot() ? CurrentRoot()->currentPath : g.folder;
        if (!path.empty() && g_seams.showProperties)
            g_seams.showProperties(main, path);
        break;
    }
    }
}

void FillCommandContext(CommandContext& context)
{
    context.listHasFocus = g.list && ::GetFocus() == g.list;
    int marked = g.model.MarkedCount();
    // Marks outweigh the cursor: three marked entries give 3, none marked but a cursor gives 1,
    // neither gives 0.
    context.listSelected = marked > 0 ? marked : (SelectedItem() >= 0 ? 1 : 0);
    if (!g.folder.empty())
        context.folderListable = !g.lockedLook;
}

void OnViewChanged(UINT id)
{
    // Relies on the column commands having consecutive ids. They change the widths as well as the
    // content, so they need a new layout besides the redisplay.
    if (id >= IDM_VIEW_EXTENSION && id <= IDM_VIEW_ATTRIBUTE) {
        if (g.listing)
            g.relayoutAfter = true;
        else
            Relayout(ScalerValue());
    }
    Redisplay();
}

void OnScalerMoved(int width)
{
    if (g.listing) {
        g.relayoutAfter = true;
        return;
    }
    Relayout(width);
}

void OnClickCountdown(int index)
{
    // The loop thread: the list does the scrolling on its own thread.
    if (HWND list = g.list)
        ::SendMessageW(list, WM_ZRX_LIST_FULL_VIEW, static_cast<WPARAM>(index), 0);
}

bool TipsSuppressed() { return !Settings().partffntips; }

void OnPaneTurn(const PaneTurn& turn)
{
    HWND list = g.list;
    if (!list || !g_dragOver.load() || turn.underCursor != list) {
        // Cleared whenever no drag is over the list, so that the next one waits a full period
        // before scrolling.
        g.dragAccumulator = 0;
        return;
    }
    POINT point = turn.cursor;
    ::ScreenToClient(list, &point);
    RECT client{};
    ::GetClientRect(list, &client);
    LOGFONTW font{};
    ::GetObjectW(AppFonts().FolderFont() ? AppFonts().FolderFont() : ListFont(), sizeof font, &font);
    WindowDC dc(nullptr);
    int margin = ScrollMarginFor(font.lfHeight, dc ? ::GetDeviceCaps(dc.get(), LOGPIXELSY) : 96);
    int direction = AutoScrollStep(g.dragAccumulator, turn.elapsed, point.x, client.right, margin,
                                   Settings().autofolderscroll);
    if (direction != 0)
        ::SendMessageW(list, LVM_SCROLL, direction * std::max(g.layout.itemWidth, 1), 0);
}

} // namespace

// ---- public --------------------------------------------------------------------------------

FileListSeams& FileListHooks() { return g_seams; }

// Gives defaults to opening and properties only. The other hooks stay empty, and the code here
// tests a hook before calling it.
void ResetFileListHooks()
{
    g_seams = FileListSeams{};
    g_seams.openFile = OpenWithShell;
    g_seams.showProperties = ShowShellProperties;
}

HWND FileListWindow() { return g.list; }
FileList& CurrentFileList() { return g.model; }
const ColumnLayout& FileListLayout() { return g.layout; }
const std::wstring& FileListFolder() { return g.folder; }
bool FileListShowsLockedLook() { return g.lockedLook; }
bool FileListListing() { return g.listing; }
int FileListCursor() { return SelectedItem(); }
std::atomic<bool>& FileListDragOver() { return g_dragOver; }
bool FileListDropAllowed() { return g.dropAllowed; }

// Runs the listing before returning, unlike the posted form. If one is already running, it only
// leaves its request behind and returns.
void ListFileFolder(const std::wstring& folder, DWORD attributes, bool rescan)
{
    PendingRequest request;
    request.list = true;
    request.folder = folder;
    request.attributes = attributes;
    request.rescan = rescan;
    RunRequests(std::move(request));
}

void ResortFileList(uint32_t mode)
{
    PendingRequest request;
    request.resort = true;
    request.mode = mode;
    RunRequests(std::move(request));
}

int AutoScrollStep(uint64_t& accumulator, uint64_t elapsed, int pointerX, int clientWidth, int margin, int period)
{
    // With a width of 400 and a margin of 20, x below 20 scrolls left, 380 and above scrolls
    // right, and 379 does nothing.
    int direction = pointerX < margin ? -1 : pointerX >= clientWidth - margin ? 1 : 0;
    if (direction == 0) {
        accumulator = 0;
        return 0;
    }
    accumulator += elapsed;
    // With a period of 100 and turns of 60, the first turn gives 60 and no step; the second gives
    // 120, one step, and leaves 20 for later. A period of zero or less never scrolls.
    if (period <= 0 || accumulator < static_cast<uint64_t>(period))
        return 0;
    accumulator -= static_cast<uint64_t>(period);
    return direction;
}

int ScrollMarginFor(LONG fontHeight, int dpiY)
{
    // A negative height is scaled by the resolution: -12 at 96 dpi gives 12 * 96 / 72 = 16 pixels.
    // A positive one is used as it is.
    if (fontHeight < 0)
        return static_cast<int>(-fontHeight * dpiY / 72);
    return static_cast<int>(fontHeight);
}

namespace {

// For a test driver: which entries carry marks, and whether a listing runs.
void DescribeList(std::wstring& out)
{
    // Counts positions in the model's array, including entries that the view hides, so it is not
    // the row number.
    int index = 0;
    for (FileEntry* entry : g.model.Entries()) {
        if (entry->marked)
            out += L"marked\t" + std::to_wstring(index) + L"\t" + entry->FullName() + L"\n";
        ++index;
    }
    out += L"listing\t" + std::to_wstring(g.listing ? 1 : 0) + L"\t\n";
}

} // namespace

void RegisterFileList()
{
    ResetFileListHooks();
    // The old pane and message handler are removed first, so that this function can be called more
    // than once.
    ClearPane(PaneSlot::List);
    RegisterPane(PaneSlot::List, PaneRecord{CreatePane, PaneMessages, OnPaneTurn});
    UnregisterMainMessage(WM_ZRX_LIST_FOLDER);
    RegisterMainMessage(WM_ZRX_LIST_FOLDER, OnListRequest);
    LoopHooks().fileIdle = IdleJob{IdleHasWork, IdleStep};
    LoopHooks().clickCountdownExpired = OnClickCountdown;
    LoopHooks().fileTipsSuppressed = TipsSuppressed;
    for (UINT id : {IDM_SELECT_ALL, IDM_SELECT_REVERSE, IDM_CLEAR_MARKS, IDM_TOGGLE_MARK, IDM_CHILD_FOLDER,
                    IDM_FILE_PROPERTY, IDM_ACTIVATE_ENTRY})
        RegisterCommand(id, OnCommand);
    // The hook lists keep their subscribers for the life of the process: subscribe once.
    static bool subscribed = false;
    if (!subscribed) {
        subscribed = true;
        AddViewChangedHook(OnViewChanged);
        AddScalerMovedHook(OnScalerMoved);
        AddCommandStateSource(FillCommandContext);
        WindowHooks().freeOnDestroy.Add(DestroyPane);
        AddUiStateLines(DescribeList);
    }

    FileListLinks& links = ListLinks();
    links.cancelIdle = [] { g.idle.Cancel(); };
    links.clear = ClearModel;
    links.cursorName = []() -> std::wstring {
        FileEntry* entry = CursorEntry();
        return entry ? entry->FullName() : std::wstring();
    };
    // Always asks for a rescan, so the folder is read from disk again.
    links.listNow = [](const std::wstring& folder, DWORD attributes) { ListFileFolder(folder, attributes, true); };
    links.selectEntry = [](const std::wstring& name) {
        int index = g.model.Find(name);
        FileEntry* entry = index >= 0 ? g.model.At(static_cast<size_t>(index)) : nullptr;
        // An entry that is known but hidden by the view has no row to select and counts as not
        // found.
        if (!entry || entry->viewIndex < 0)
            return false;
        SetFileListCursor(entry->viewIndex);
        return true;
    };
    links.window = [] { return g.list; };
    links.insertEntry = InsertFromDisk;
    links.removeEntry = RemoveFromDisk;
    links.updateEntry = [](const FindRecord& record) { return ReplaceFromDisk(record.name, record); };
    links.renameEntry = [](const std::wstring& oldName, const FindRecord& record) {
        // Refused when the new name is already listed, since two entries would then share one name
        // and lookups by name could not tell them apart.
        return g.model.Find(record.name) < 0 && ReplaceFromDisk(oldName, record);
    };
    links.folder = [] { return g.folder; };
    links.refreshEntry = RefreshEntryNow;
    links.refreshAll = RefreshAllInBackground;
    links.refreshCounts = ShowCounts;
}

} // namespace zrx
