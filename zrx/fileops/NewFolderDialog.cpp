// Dialog 10300: a new folder in the shown folder or in one stepped to with Up and Down.
#include "common/Dialog.h"
#include "common/EditLook.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeEvent.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/fileops/EntryNames.h"
#include "zrx/fileops/FileSystem.h"
#include "zrx/fileops/OperationBracket.h"
#include "zrx/fileops/RenameDialog.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/fileops/RenameSteps.h"

namespace zrx {
namespace {

constexpr int kNewFolderTemplate = 10300;
constexpr int kIcon = 10301, kParent = 10312, kName = 10322, kUp = 10331, kDown = 10332;
constexpr DWORD kListWait = 3000;  // ms the view may take to show the parent before creating
const wchar_t kSection[] = L"DIALOG_NEWFOLDER";

struct NewFolderState {
    ParentStepper steps;
    std::wstring shownFolder;
    std::wstring createdName;
    UniqueFont largeFont;
    bool creating = false;  // the wait for the list serves messages: no second Create, no Cancel
};

void ShowSteps(HWND dialog, const NewFolderState& state)
{
    ::SetDlgItemTextW(dialog, kParent, (L" " + state.steps.Current()).c_str());
    HWND focus = ::GetFocus();
    for (auto [id, on] : {std::pair{kUp, state.steps.CanUp()}, std::pair{kDown, state.steps.CanDown()}}) {
        HWND button = ::GetDlgItem(dialog, id);
        if (!on && focus == button)
            ::SetFocus(::GetDlgItem(dialog, kName));  // a disabled button would strand the focus
        ::EnableWindow(button, on);
    }
}

// The view goes to the parent first, so that the new folder turns up in the list on view.
void ShowParentInView(const std::wstring& parent)
{
    CallLink(ListLinks().cancelIdle);
    bool found;
    {
        SynchronousFolderHandOff handOff;
        found = CallLink(TreeLinks().openFolder, false, parent);
    }
    if (!found)
        return;
    // The hand-off has started the listing; it ends, or fails, or the wait gives up: a listing
    // that never ends must not hold the dialog.
    ULONGLONG end = ::GetTickCount64() + kListWait;
    while (FileListListing() && ::GetTickCount64() < end) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        PumpRoutedMessages();
    }
}

void CreateFolder(HWND dialog, NewFolderState& state)
{
    std::wstring name = TrimTypedName(WindowText(::GetDlgItem(dialog, kName)).substr(0, kMaxTypedName));
    if (!ValidEntryName(name))
        return;  // nothing happens, as for an empty name
    const std::wstring& parent = state.steps.Current();
    FindRecord record;
    auto sameName = [&] {
        ShowLangMessageBox(kSection, L"error_same", dialog, nullptr, L"There is a folder with the same name.",
                           MB_OK | MB_ICONEXCLAMATION);
    };
    if (Files().Examine(parent + name, record)) {
        sameName();
        return;
    }
    ShowParentInView(parent);
    SelectAfterChange(CHANGE_ADDED, parent, name);
    RenameResult result = CreateNamedFolder(parent, name);
    if (result.outcome == NameOutcome::Done) {
        state.createdName = result.name;
        ::EndDialog(dialog, IDOK);
        return;
    }
    WithdrawSelectAfterChange();
    if (result.outcome == NameOutcome::Exists)
        sameName();
    else
        ShowLangMessageBox(kSection, L"error_notcreate", dialog, nullptr, L"Folder not created.",
                           MB_OK | MB_ICONEXCLAMATION);
}

void OnCreate(HWND dialog, NewFolderState& state)
{
    if (state.creating)
        return;
    state.creating = true;
    CreateFolder(dialog, state);
    state.creating = false;
}

void Initialise(HWND dialog, NewFolderState& state)
{
    TranslateSection(dialog, kSection);
    SetDialogIcon(dialog, kIcon, kIconNew, 32);
    if (HICON up = AppImageSet().Icon(kIconFolderUp, 16, 16))
        ::SendDlgItemMessageW(dialog, kUp, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(up));
    if (HICON down = AppImageSet().Icon(kIconFolderDown, 16, 16))
        ::SendDlgItemMessageW(dialog, kDown, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(down));
    ApplyEditLook(dialog, kName);
    ::SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kMaxTypedName, 0);
    state.largeFont = LargeDialogFont(dialog);
    if (state.largeFont)
        ::SendDlgItemMessageW(dialog, kName, WM_SETFONT, reinterpret_cast<WPARAM>(state.largeFont.get()), TRUE);
    // Opened on a folder selected in the list: start on the shown folder, Down leading into it.
    if (state.steps.CanUp() && !SameFolderPath(state.steps.Current(), state.shownFolder))
        state.steps.Up();
    ShowSteps(dialog, state);
    CentreOnOwner(dialog);
    ::SetFocus(::GetDlgItem(dialog, kName));
}

INT_PTR CALLBACK NewFolderProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<NewFolderState*>(lParam));
        return FALSE;
    }
    auto* state = reinterpret_cast<NewFolderState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnCreate(dialog, *state);
        return TRUE;
    case IDCANCEL:
        if (!state->creating)
            ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kUp:
        state->steps.Up();
        ShowSteps(dialog, *state);
        return TRUE;
    case kDown:
        state->steps.Down();
        ShowSteps(dialog, *state);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR RunNewFolderDialog(HWND owner, const std::wstring& rootPath, const std::wstring& parent,
                           const std::wstring& shownFolder, std::wstring* createdParent, std::wstring* createdName)
{
    NewFolderState state{ParentStepper(rootPath, parent), shownFolder, {}, {}};
    INT_PTR result =
        RunDialog(owner, KitModule(), kNewFolderTemplate, NewFolderProcedure, reinterpret_cast<LPARAM>(&state));
    if (result == IDOK) {
        if (createdParent)
            *createdParent = state.steps.Current();
        if (createdName)
            *createdName = state.createdName;
    }
    return result == IDOK || result == IDCANCEL ? result : 0;
}

} // namespace zrx
