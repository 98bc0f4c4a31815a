// Dialog 10600 (which bits and which time) and the progress dialog 186 of the attribute change.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "common/Dialog.h"
#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/Progress.h"
#include "common/UiContext.h"
#include "zrx/browse/Gauge.h"
#include "zrx/core/App.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/fileops/AttributeWalk.h"
#include "zrx/fileops/FileJobGate.h"
#include "zrx/fileops/FileSystem.h"
#include "zrx/fileops/OperationBracket.h"
#include "zrx/fileops/RenameDialog.h"
#include "zrx/fileops/RenameDialogKit.h"

namespace zrx {
namespace {

constexpr int kAttributeTemplate = 10600, kProgressTemplate = 186;
constexpr int kNames = 10601, kChildFolders = 10602, kCounting = 10603, kIcon = 10605, kChangeAttribute = 10610,
              kWordText = 10615, kChangeTime = 10620, kDatePicker = 10622, kTimePicker = 10624;
// The ids must stay contiguous: drawing and clicks test them as one range, and ToggleImage
// subtracts the first, so 10611 uses image 1 and 10614 image 4. AttributeBitOfButton switches on
// the same four numbers.
constexpr int kFirstToggle = 10611, kLastToggle = 10614;
constexpr int kProgressIcon = 11501, kProgressFolder = 11503, kProgressCounting = 11504, kProgressBar = 11505,
              kAbortButton = 11506;
// Milliseconds; it also spaces out the message pumping in View.
constexpr ULONGLONG kRedrawInterval = 30;
const wchar_t kSection[] = L"DIALOG_ATTRIBUTE";

// The toggles' image indexes in attribute.bmp.
int ToggleImage(int id) { return id - kFirstToggle + 1; }

// A grey copy of a list of 16-pixel images (blue, the strips' transparent colour, stays).
UniqueImageList GreyCopy(HIMAGELIST source)
{
    int count = source ? ImageList_GetImageCount(source) : 0;
    UniqueImageList grey(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 4));
    if (!grey)
        return grey;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height makes the rows run top-down, and at 32 bits a row has no padding, so the
    // 256 pixels can be walked as one flat array.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    for (int i = 0; i < count; ++i) {
        void* bits = nullptr;
        HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!picture)
            break;
        HGDIOBJ old = ::SelectObject(memory, picture);
        RECT all{0, 0, 16, 16};
        // The fill shows through wherever the image is transparent. GDI may batch its drawing, so
        // the flush after the draw must come before the bits are read directly.
        HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
        ::FillRect(memory, &all, blue);
        ::DeleteObject(blue);
        ImageList_Draw(source, i, memory, 0, 0, ILD_TRANSPARENT);
        ::GdiFlush();
        auto* pixel = static_cast<uint32_t*>(bits);
        for (int p = 0; p < 256; ++p) {
            uint32_t c = pixel[p] & 0xFFFFFF;
            if (c == 0x0000FF)
                continue;  // blue in BGRX: the transparent colour
            // Example: pure red (255, 0, 0) has level 76 and ends as 128 + 38 = 166. Black ends at
            // 128 and white at 255, so each result lies in the lighter half, and with three equal
            // channels it can't turn into the transparent blue.
            uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            uint32_t level = (r * 30 + g * 59 + b * 11) / 100;
            level = 128 + level / 2;  // lighter, as a disabled look
            pixel[p] = (level << 16) | (level << 8) | level;
        }
        ::SelectObject(memory, old);
        // The picture has to be out of the memory DC by now, since a bitmap can't be used
        // elsewhere while selected. The list copies it, so it is deleted right after.
        ImageList_AddMasked(grey.get(), picture, RGB(0, 0, 255));
        ::DeleteObject(picture);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return grey;
}

// Carries data both ways through the modal dialog: ChangeAttributes fills in the names, counts,
// word and local time, and the dialog procedure flips bits in the word and OnOk writes the choice.
// The first three members are initialised by position, so their order matters; `names` is only
// borrowed and must outlive the dialog.
struct AttributeState {
    std::wstring base;
    const NameList* names;
    AttributeCounts counts;
    DWORD word = 0;
    SYSTEMTIME local{};
    UniqueImageList grey;
    // The choice.
    bool changeAttribute = false, changeTime = false, childFolders = false;
    // Set by OnOk only when the time is to change; UTC.
    std::optional<uint64_t> time;
};

void ShowWord(HWND dialog, const AttributeState& state)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08X", static_cast<unsigned>(state.word));
    ::SetDlgItemTextW(dialog, kWordText, text);
}

void ShowCounting(HWND dialog, const AttributeState& state)
{
    // Reads the check box itself, so the same call serves the first display and each later click.
    const FolderCounts& counts =
        ::IsDlgButtonChecked(dialog, kChildFolders) == BST_CHECKED ? state.counts.below : state.counts.top;
    ::SetDlgItemTextW(dialog, kCounting, CountingText(counts.folders, counts.files).c_str());
}

void DrawToggle(const DRAWITEMSTRUCT& item, const AttributeState& state)
{
    DWORD bit = AttributeBitOfButton(int(item.CtlID));
    bool on = (state.word & bit) != 0;
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    RECT box = item.rcItem;
    ::DrawFrameControl(item.hDC, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed || on ? DFCS_PUSHED : 0));
    // The grey list is filled in the same order as the coloured one, so one image index fits both.
    HIMAGELIST list = on ? AppImageLists().attribute.get() : state.grey.get();
    int top = box.top + (box.bottom - box.top - 16) / 2;
    if (list)
        ImageList_Draw(list, ToggleImage(int(item.CtlID)), item.hDC, box.left + 4, top, ILD_TRANSPARENT);
    RECT text = box;
    // 4 pixels of margin, 16 of image and 4 of gap.
    text.left += 24;
    std::wstring label = WindowText(item.hwndItem);
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawTextW(item.hDC, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = box;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item.hDC, &focus);
    }
}

void Initialise(HWND dialog, AttributeState& state)
{
    TranslateSection(dialog, kSection);
    SetDialogIcon(dialog, kIcon, kIconAttribute, 32);
    ::SetDlgItemTextW(dialog, kNames, JoinedNamesText(*state.names).c_str());
    state.grey = GreyCopy(AppImageLists().attribute.get());
    ShowWord(dialog, state);
    ShowCounting(dialog, state);
    ::SendDlgItemMessageW(dialog, kDatePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&state.local));
    ::SendDlgItemMessageW(dialog, kTimePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&state.local));
    CentreOnOwner(dialog);
}

void OnOk(HWND dialog, AttributeState& state)
{
    state.changeAttribute = ::IsDlgButtonChecked(dialog, kChangeAttribute) == BST_CHECKED;
    state.changeTime = ::IsDlgButtonChecked(dialog, kChangeTime) == BST_CHECKED;
    state.childFolders = ::IsDlgButtonChecked(dialog, kChildFolders) == BST_CHECKED;
    // The date comes from one picker and the clock time from the other. The third field is the
    // weekday, left at 0, and the milliseconds are 0 too.
    if (state.changeTime) {
        SYSTEMTIME date{}, time{};
        ::SendDlgItemMessageW(dialog, kDatePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
        ::SendDlgItemMessageW(dialog, kTimePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        SYSTEMTIME local{date.wYear, date.wMonth, 0, date.wDay, time.wHour, time.wMinute, time.wSecond, 0};
        state.time = LocalToFileTime(local);
        // The dialog stays open when the conversion fails, so IDOK with changeTime set guarantees
        // that a time is present.
        if (!state.time) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
    }
    ::EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK AttributeProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<AttributeState*>(lParam));
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no state yet and get default handling.
    auto* state = reinterpret_cast<AttributeState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (int(item->CtlID) < kFirstToggle || int(item->CtlID) > kLastToggle)
            return FALSE;
        DrawToggle(*item, *state);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Moving either picker ticks the time box, so an edited time is applied without a separate
        // click.
        if (header->code == DTN_DATETIMECHANGE && (header->idFrom == kDatePicker || header->idFrom == kTimePicker))
            ::CheckDlgButton(dialog, kChangeTime, BST_CHECKED);
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= kFirstToggle && id <= kLastToggle) {
            // XOR flips just this button's bit: with 0x20, the hidden button gives 0x22 and a
            // second click 0x20 again. The button is owner-drawn from the word, so it must be
            // invalidated to show the new state.
            state->word ^= AttributeBitOfButton(id);
            ::CheckDlgButton(dialog, kChangeAttribute, BST_CHECKED);
            ShowWord(dialog, *state);
            ::InvalidateRect(::GetDlgItem(dialog, id), nullptr, TRUE);
            return TRUE;
        }
        if (id == kChildFolders) {
            ShowCounting(dialog, *state);
            return TRUE;
        }
        if (id == IDOK) {
            OnOk(dialog, *state);
            return TRUE;
        }
        if (id == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The progress dialog 186 for one application of the change.
class AttributeProgress {
public:
    // The total, folders plus files, is what counts as 100 percent. If the dialog can't be created
    // the job still runs, which is why the other methods test the handles.
    AttributeProgress(const std::wstring& base, const FolderCounts& total) : m_total(total.folders + total.files)
    {
        m_dialog = CreateModelessDialog(Ui().mainWindow, KitModule(), kProgressTemplate, Procedure,
                                        reinterpret_cast<LPARAM>(this));
        if (!m_dialog)
            return;
        TranslateSection(m_dialog, kSection);
        SetDialogIcon(m_dialog, kProgressIcon, kIconAttribute, 32);
        ::SetDlgItemTextW(m_dialog, kProgressFolder, (L" " + base).c_str());
        ::SetDlgItemTextW(m_dialog, kProgressCounting, CountingText(total.folders, total.files).c_str());
        m_bar = ::GetDlgItem(m_dialog, kProgressBar);
        AttachProgress(m_bar);
        CentreOnOwner(m_dialog);
        SetCurrentModelessDialog(m_dialog);
        // The dialog appears by way of a timer handled in Procedure, so it depends on messages
        // being pumped during the walk.
        ShowDialogDelayed(m_dialog);
    }
    // The dialog's user data and the callbacks from View hold `this`, so the object must stay at
    // one address.
    AttributeProgress(const AttributeProgress&) = delete;
    AttributeProgress& operator=(const AttributeProgress&) = delete;
    ~AttributeProgress() { Close(); }

    bool Aborted() const { return m_aborted; }
    // Only sets a flag. The walk asks for it before it starts on an entry, so nothing is
    // interrupted halfway through a single file.
    void Abort() { m_aborted = true; }
    // The owner of an error box: the dialog when it shows, else the main window, and then the
    // dialog stays hidden (no progress pops up over a pending error).
    HWND ErrorOwner()
    {
        if (m_dialog && ::IsWindowVisible(m_dialog))
            return m_dialog;
        CancelDialogDelayed(m_dialog);
        return Ui().mainWindow;
    }

    // The callbacks capture `this`; the view must not be used after this object is gone.
    AttributeWalkView View()
    {
        AttributeWalkView view;
        view.folderChanged = [this](const std::wstring& folder) {
            if (m_dialog)
                ::SetDlgItemTextW(m_dialog, kProgressFolder, (L" " + folder).c_str());
        };
        view.stepped = [this](long long position) {
            ULONGLONG now = ::GetTickCount64();
            // Steps at 1000, 1029 and 1030 ms draw at 1000 and 1030. The skipped steps don't pump
            // either, so a tree of many small files isn't slowed by redrawing.
            if (now - m_lastDrawn < kRedrawInterval)
                return;
            m_lastDrawn = now;
            if (m_bar)
                ::SendMessageW(m_bar, kProgressSetPercent, PercentParam(PercentOf(position, m_total)), 1);
            // Lets a click on the abort button, or the delay timer, reach Procedure while the walk
            // occupies this thread.
            PumpRoutedMessages(m_dialog);
        };
        view.aborted = [this] { return m_aborted; };
        return view;
    }

    void Finish()
    {
        if (!m_dialog)
            return;
        ::SetWindowTextW(m_bar, L"");
        ::SendMessageW(m_bar, kProgressSetPercent, PercentParam(100.0f), 1);
        PumpRoutedMessages(m_dialog);
        // A full bar stays in view for half a second, but a dialog that never appeared, or an
        // aborted job, causes no wait.
        if (!m_aborted && ::IsWindowVisible(m_dialog)) {
            ULONGLONG end = ::GetTickCount64() + 500;
            // Input wakes the wait early, so the remainder is worked out anew each round: a
            // message after 200 ms leaves 300 to wait.
            for (ULONGLONG now = ::GetTickCount64(); now < end && m_dialog; now = ::GetTickCount64()) {
                ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(end - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                PumpRoutedMessages(m_dialog);
            }
        }
        Close();
    }

private:
    void Close()
    {
        // The members are cleared before the window is destroyed, so code running during the
        // destruction already finds no dialog.
        HWND dialog = m_dialog;
        m_dialog = nullptr;
        m_bar = nullptr;
        DestroyModelessDialog(dialog);
    }

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            // FALSE keeps the dialog manager from setting the focus to a control.
            return FALSE;
        }
        auto* self = reinterpret_cast<AttributeProgress*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self)
            return FALSE;
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kAbortButton || LOWORD(wParam) == IDCANCEL) {
                // The window isn't destroyed here: the walk is still using it, and Finish closes
                // it once the walk has returned.
                self->m_aborted = true;
                return TRUE;
            }
            break;
        case WM_CLOSE:
            self->m_aborted = true;
            return TRUE;
        case WM_TIMER:
            if (wParam == kDialogDelayTimer) {
                OnDialogDelayTimer(dialog);
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            NoteModelessActivation(dialog, wParam);
            break;
        default:
            break;
        }
        return FALSE;
    }

    // Null when creation failed and after Close.
    HWND m_dialog = nullptr;
    HWND m_bar = nullptr;
    long long m_total;
    bool m_aborted = false;
    ULONGLONG m_lastDrawn = 0;
};

} // namespace

void ChangeAttributes(const std::wstring& base, const NameList& names)
{
    if (names.empty())
        return;
    OperationBracket bracket;
    AttributeCounts counts;
    {
        // The block ends the wait cursor before the dialog opens.
        WaitCursorScope wait;
        GaugeSetLabel(L"Count Folder File", 1);
        counts = CountAttributeNames(base, names);
        GaugeStep(kGaugeReset);
    }
    AttributeState state{base, &names, counts};
    FindRecord first;
    std::wstring firstPath = base + names.front().name;
    // The first name alone supplies the preset word and time. If it can't be examined, the word
    // stays 0 and the pickers start at the current time.
    if (Files().Examine(firstPath, first)) {
        state.word = first.attributes;
        state.local = FileTimeToLocal(first.lastWrite);
    } else {
        ::GetLocalTime(&state.local);
    }
    if (RunDialog(Ui().mainWindow, KitModule(), kAttributeTemplate, AttributeProcedure,
                  reinterpret_cast<LPARAM>(&state)) != IDOK)
        return;
    // Change Child Folder alone sets nothing: no walk.
    if (!state.changeAttribute && !state.changeTime)
        return;
    AttributeRequest request;
    // The word may hold bits the dialog doesn't change: a folder with the archive bit, 0x30, is
    // cut to 0x20 here. The result goes to every entry alike, not just the bits that were toggled.
    if (state.changeAttribute)
        request.attributes = state.word & kAttributeMask;
    if (state.changeTime)
        request.lastWrite = state.time;
    request.recurse = state.childFolders;
    // Declared before the job scope, whose callback refers to it, so it is destroyed after that
    // scope. The callback can be called before the dialog exists, hence its null test.
    std::unique_ptr<AttributeProgress> progress;
    FileJobScope job([&] {
        if (progress)
            progress->Abort();
    });
    if (!job.Acquired()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Must match what the walk visits, or the percentage would be off: everything below when
    // recursing, else just the names.
    FolderCounts total = state.childFolders ? state.counts.below : state.counts.top;
    progress = std::make_unique<AttributeProgress>(base, total);
    long long position = 0;
    // A failure is reported before Finish, because the error box may need the progress dialog as
    // its owner and Finish destroys it.
    std::optional<AttributeFailure> failure = ApplyAttributes(base, names, request, progress->View(), position);
    if (failure)
        ShowSystemErrorBox(progress->ErrorOwner(), kMsgBoxCentreOwner,
                           kMsgBoxCentreOwner, Ui().appName.c_str(), failure->path.c_str(), failure->error);
    progress->Finish();
}

} // namespace zrx
