// The real dialogs of a delete job: the choice 10200 and the progress 10400.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "common/CommandLink.h"
#include "common/Dialog.h"
#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/Progress.h"
#include "common/UiContext.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/fileops/DeleteJob.h"

namespace zrx {
namespace {

constexpr int kChoiceTemplate = 10200, kProgressTemplate = 10400;
constexpr int kNamesLabel = 10202, kChoiceCountLabel = 10203;
constexpr int kMethodIcon = 10401, kFolderLabel = 10403, kProgressCountLabel = 10404, kProgressBar = 10405,
              kAbortButton = 10406;
// After a repaint at tick 1000, calls at 1010 and 1029 return early and one at 1030 paints again.
// This keeps a run of many small files from spending its time on painting and message handling.
constexpr ULONGLONG kRedrawInterval = 30;  // ms between repaints and pumps while deleting

const wchar_t kSection[] = L"DIALOG_DELETE";

void Translate(HWND dialog)
{
    std::unique_ptr<LangTable> section = ReadLangSection(kSection);
    TranslateDialog(section.get(), dialog);
}

HICON MethodIcon(DeleteMethod method)
{
    return AppImageSet().Icon(method == DeleteMethod::Trash ? kIconTrash : kIconNoTrash, 32, 32);
}

// The note and the icon go to the control that ReplaceWithCommandLink returns, so the replacement
// comes first; without one both are left out. The note string only has to live until SendMessageW
// returns.
void MakeCommandLink(HWND dialog, int id, const wchar_t* noteKey, const wchar_t* noteDefault, HICON icon)
{
    HWND link = ReplaceWithCommandLink(::GetDlgItem(dialog, id));
    if (!link)
        return;
    std::wstring note = LangText(kSection, noteKey, noteDefault);
    ::SendMessageW(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note.c_str()));
    if (icon)
        ::SendMessageW(link, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// Centres a dialog on the main window (on the screen without one).
void CentreOnMain(HWND dialog)
{
    RECT box{}, area{};
    ::GetWindowRect(dialog, &box);
    HWND main = Ui().mainWindow;
    if (!main || !::GetWindowRect(main, &area))
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // With the main window from 100 to 1100 and a dialog 400 wide, x is 100 + (1000 - 400) / 2 =
    // 400.
    int x = area.left + ((area.right - area.left) - (box.right - box.left)) / 2;
    int y = area.top + ((area.bottom - area.top) - (box.bottom - box.top)) / 2;
    ::SetWindowPos(dialog, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lives on Choose's stack while the modal dialog runs. The pointers are borrowed; choice carries
// the answer back, as Choose does not read the dialog's result code.
struct ChoiceState {
    DeleteJob* job;
    const NameList* names;
    const std::wstring* countingText;
    DeleteChoice choice;
};

// The two command links have the DeleteMethod values as control ids, so a clicked id casts
// straight to the method. The answer must be written to the state before EndDialog, since Choose
// returns it as soon as the dialog is gone.
INT_PTR CALLBACK ChoiceProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<ChoiceState*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Translate(dialog);
        ::SetDlgItemTextW(dialog, kNamesLabel, JoinedNamesText(*state->names).c_str());
        if (!state->countingText->empty())
            ::SetDlgItemTextW(dialog, kChoiceCountLabel, state->countingText->c_str());
        MakeCommandLink(dialog, static_cast<int>(DeleteMethod::Trash), L"msg_trash",
                        L"Deleted files will be saved to the trash.", MethodIcon(DeleteMethod::Trash));
        MakeCommandLink(dialog, static_cast<int>(DeleteMethod::Fast), L"msg_notrash",
                        L"Delete quickly without saving to the trash.", MethodIcon(DeleteMethod::Fast));
        // Lets an abort of the job end this modal dialog from outside. No answer has been stored
        // by then, so Choose returns the default choice, just as Cancel does.
        state->job->onAbort = [dialog] { ::EndDialog(dialog, 0); };
        CentreOnMain(dialog);
        ::SetFocus(::GetDlgItem(dialog, static_cast<int>(DeleteMethod::Trash)));
        return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
        auto* state = reinterpret_cast<ChoiceState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        // DWLP_USER stays zero until WM_INITDIALOG has stored the state, so an earlier command
        // finds none.
        if (!state)
            break;
        if (id == static_cast<int>(DeleteMethod::Trash) || id == static_cast<int>(DeleteMethod::Fast)) {
            state->choice.method = static_cast<DeleteMethod>(id);
            state->choice.alwaysTrash = ::IsDlgButtonChecked(dialog, kDeleteAlwaysTrashBox) == BST_CHECKED;
            ::EndDialog(dialog, id);
            return TRUE;
        }
        if (id == IDCANCEL) {
            state->choice = DeleteChoice{};
            ::EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

// Serves both dialogs of one job. Choose is modal and finished when it returns; Open creates a
// modeless dialog that lives through the ShowItem and Pump calls until Finish or the destructor
// closes it. The dialog's own buttons only tell the job to abort. The job is held by reference and
// must outlive this object.
class DeleteDialogs : public DeleteJobUi {
public:
    explicit DeleteDialogs(DeleteJob& job) : m_job(job) {}
    ~DeleteDialogs() override { Close(); }

    DeleteChoice Choose(const NameList& names, const std::wstring& countingText) override
    {
        ChoiceState state{&m_job, &names, &countingText, {}};
        RunDialog(Ui().mainWindow, KitModule(), kChoiceTemplate, ChoiceProcedure, reinterpret_cast<LPARAM>(&state));
        // The callback holds the handle of a dialog that no longer exists, so it must not stay
        // behind for a later abort.
        m_job.onAbort = nullptr;
        return state.choice;
    }

    bool Open(DeleteMethod method, const std::wstring& countingText) override
    {
        m_dialog = CreateModelessDialog(Ui().mainWindow, KitModule(), kProgressTemplate, ProgressProcedure,
                                        reinterpret_cast<LPARAM>(this));
        // Leaves before busyWindow and the current modeless dialog are set, so a failed start has
        // nothing to undo.
        if (!m_dialog)
            return false;
        Translate(m_dialog);
        if (HICON icon = MethodIcon(method))
            ::SendDlgItemMessageW(m_dialog, kMethodIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        if (!countingText.empty())
            ::SetDlgItemTextW(m_dialog, kProgressCountLabel, countingText.c_str());
        m_bar = ::GetDlgItem(m_dialog, kProgressBar);
        AttachProgress(m_bar);
        ::SendMessageW(m_bar, PBM_SETRANGE32, 0, 1000);
        Draw();  // "Delete" over the full bar
        CentreOnMain(m_dialog);
        App().busyWindow = m_dialog;
        SetCurrentModelessDialog(m_dialog);
        // The window appears later, through the kDialogDelayTimer message in ProgressProcedure,
        // and that needs pumping. A short job can finish without its dialog ever being seen.
        ShowDialogDelayed(m_dialog);
        return true;
    }

    HWND Owner() override { return m_dialog; }

    void ShowFolder(const std::wstring& folder) override
    {
        ::SetDlgItemTextW(m_dialog, kFolderLabel, (L" " + folder).c_str());
    }

    void ShowItem(const std::wstring& name, float percent) override
    {
        // Stored before the time check, so a skipped repaint loses nothing: the next Draw, at the
        // latest the one in Finish, shows the newest values.
        m_name = name;
        m_percent = percent;
        ULONGLONG now = ::GetTickCount64();
        if (now - m_lastDrawn < kRedrawInterval)
            return;
        m_lastDrawn = now;
        Draw();
    }

    // Has its own time stamp, so a recent repaint does not hold back message handling. Abort
    // clicks reach the job only while messages are dispatched here or in PumpWaiting.
    void Pump() override
    {
        ULONGLONG now = ::GetTickCount64();
        if (now - m_lastPumped < kRedrawInterval)
            return;
        m_lastPumped = now;
        PumpWaiting();
    }

    void PumpWaiting() override { PumpRoutedMessages(m_dialog); }

    void ShowError(DWORD error, const std::wstring& path) override
    {
        ShowSystemErrorBox(Ui().mainWindow, kMsgBoxCentreOwner, kMsgBoxCentreOwner, Ui().appName.c_str(),
                           path.c_str(), error);
    }

    void ShowNotDeleted(const std::wstring& path) override
    {
        std::wstring text = LangText(kSection, L"error_notdeleted", L"The item could not be moved to the trash.");
        ShowMessageBox(Ui().mainWindow, kMsgBoxCentreOwner, kMsgBoxCentreOwner, text + L"\n" + path, Ui().appName,
                       MB_OK | MB_ICONEXCLAMATION);
    }

    void Finish(bool aborted) override
    {
        if (!m_dialog)
            return;
        // Paints the last item, which ShowItem may have held back.
        Draw();
        // An aborted job, or one whose dialog never became visible, closes without the pause.
        if (!aborted && ::IsWindowVisible(m_dialog)) {
            // A moment to see the full bar, the dialog still answering.
            ULONGLONG end = ::GetTickCount64() + 500;
            // The clock is read again each round because any message ends the wait early: with end
            // at 1500 and a message at 1200, the next wait is at most 300 ms. The test now < end
            // also keeps the unsigned end - now from wrapping.
            for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
                ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
                PumpWaiting();
            }
        }
        Close();
    }

    HWND Dialog() const { return m_dialog; }

private:
    void Draw()
    {
        if (!m_bar)
            return;
        ::SetWindowTextW(m_bar, m_name.empty() ? L"Delete" : m_name.c_str());
        ::SendMessageW(m_bar, kProgressSetPercent, PercentParam(m_percent), 1);
    }

    // Runs from Finish and again from the destructor; the null check makes the second call do
    // nothing.
    void Close()
    {
        if (!m_dialog)
            return;
        // Cleared only while it still names this dialog, so another window entered there since is
        // kept.
        if (App().busyWindow.load() == m_dialog)
            App().busyWindow = nullptr;
        // The members are cleared before the window is destroyed, so code reached from messages
        // during the destruction finds no dialog and no bar.
        HWND dialog = m_dialog;
        m_dialog = nullptr;
        m_bar = nullptr;
        DestroyModelessDialog(dialog);
    }

    static INT_PTR CALLBACK ProgressProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            return FALSE;
        }
        auto* self = reinterpret_cast<DeleteDialogs*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        // Messages that arrive before WM_INITDIALOG has stored the object get default handling.
        if (!self)
            return FALSE;
        switch (message) {
        case WM_COMMAND:
            // Abort, or Escape (IDCANCEL from the dialog manager).
            if (LOWORD(wParam) == kAbortButton || LOWORD(wParam) == IDCANCEL) {
                // Only signals the job. The window stays until the job reaches Finish or the
                // object is destroyed, so the job never loses its dialog halfway through a step.
                self->m_job.Abort();
                return TRUE;
            }
            break;
        case WM_CLOSE:
            self->m_job.Abort();
            return TRUE;
        case WM_TIMER:
            if (wParam == kDialogDelayTimer) {
                OnDialogDelayTimer(dialog);
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            // Only takes note of the change; the FALSE returned below leaves activation to the
            // dialog's default handling.
            NoteModelessActivation(dialog, wParam);
            break;
        default:
            break;
        }
        return FALSE;
    }

    DeleteJob& m_job;
    HWND m_dialog = nullptr;
    HWND m_bar = nullptr;
    std::wstring m_name;
    // Starts full because Open draws the bar before the first ShowItem.
    float m_percent = 100.0f;
    ULONGLONG m_lastDrawn = 0;
    ULONGLONG m_lastPumped = 0;
};

} // namespace

std::unique_ptr<DeleteJobUi> MakeDeleteDialogs(DeleteJob& job) { return std::make_unique<DeleteDialogs>(job); }

} // namespace zrx
