/*
 * Shows the rename dialog for one entry after another and carries out the renaming. RenameEntries
 * opens a dialog per entry through RunRenameDialog and stops at the first that does not end with
 * OK. The dialog procedure finds its RenameState through DWLP_USER and passes the buttons on to
 * handlers, of which OnRename alone changes the disk; the others fill fields or use the clipboard.
 * The RenameSession shared by the dialogs carries an extension from one file to the next.
 */
#include "zrx/fileops/RenameDialog.h"

#include <memory>

#include "common/Dialog.h"
#include "common/EditLook.h"
#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/ChangeEvent.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/fileops/EntryNames.h"
#include "zrx/fileops/FileSystem.h"
#include "zrx/fileops/OperationBracket.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/fileops/RenameSteps.h"

namespace zrx {
namespace {

constexpr int kRenameTemplate = 10500;
constexpr int kIcon = 10501, kCopyName = 10502, kPasteName = 10503, kBackupName = 10504, kOriginal = 10512,
              kNewName = 10522, kDotIcon = 10523, kExtension = 10524, kContinueExtension = 10525;
const wchar_t kSection[] = L"DIALOG_RENAME";

// Lives on the stack of RunRenameDialog for one dialog. `session` is borrowed and outlives it.
// `largeFont` must last as long as the edit fields that use it, because WM_SETFONT does not hand
// over ownership.
struct RenameState {
    std::wstring folder;
    NameEntry entry;
    NameParts original;
    RenameSession* session;
    UniqueFont largeFont;
};

std::wstring FieldText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)).substr(0, kMaxTypedName); }

void ShowError(HWND dialog, const wchar_t* key, const wchar_t* text)
{
    ShowLangMessageBox(kSection, key, dialog, nullptr, text, MB_OK | MB_ICONEXCLAMATION);
}

void OnRename(HWND dialog, RenameState& state)
{
    std::optional<NameParts> fields = ReadNameFields(FieldText(dialog, kNewName), FieldText(dialog, kExtension));
    if (!fields)
        return;
    std::wstring oldName = state.original.name + state.original.extension;
    std::wstring newName = TrimTypedName(fields->name + fields->extension);
    // Compared exactly, so a change of case alone, `a.txt` to `A.txt`, goes on to the rename.
    if (newName == oldName) {
        ShowError(dialog, L"error_same", L"There is a same name folder or file.");
        return;
    }
    // Asked for before the rename, since the monitor may report the change before RenameInFolder
    // returns. After a failure the request is withdrawn, or a later change to the same name could
    // be selected by mistake.
    SelectAfterChange(CHANGE_RENAMED, state.folder, newName);
    RenameResult result = RenameInFolder(state.folder, oldName, newName);
    if (result.outcome != NameOutcome::Done)
        WithdrawSelectAfterChange();
    // Every outcome but Done returns with the dialog still open, so that another name can be
    // tried.
    switch (result.outcome) {
    case NameOutcome::Invalid:
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    case NameOutcome::Exists:
        ShowError(dialog, L"error_same", L"There is a same name folder or file.");
        return;
    case NameOutcome::Failed:
        ShowError(dialog, L"error_notrename", L"The name could not be changed.");
        return;
    case NameOutcome::Done:
        break;
    }
    // A folder has no extension: it leaves the one carried on for the next file as it was.
    if (state.session->continueExtension && !state.entry.folder)
        state.session->lastExtension = fields->extension;
    ::EndDialog(dialog, IDOK);
}

void OnBackupName(HWND dialog, RenameState& state)
{
    std::optional<NameParts> fields = ReadNameFields(FieldText(dialog, kNewName), FieldText(dialog, kExtension));
    if (!fields)
        return;
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    LocalStamp stamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    // Tells BackupName whether a candidate, given as a full name, already exists in the entry's
    // folder.
    std::optional<std::wstring> name = BackupName(*fields, stamp, [&](const std::wstring& fullName) {
        FindRecord record;
        return Files().Examine(state.folder + fullName, record);
    });
    // Only the name field changes; the disk is untouched until OK. Without a result the field
    // keeps its text.
    if (name)
        ::SetDlgItemTextW(dialog, kNewName, name->c_str());
}

void OnPasteName(HWND dialog, const RenameState& state)
{
    std::optional<std::wstring> text = ReadClipboardText(dialog);
    if (!text)
        return;
    // The limit set by EM_LIMITTEXT holds for typing, not for text set from code, so both parts
    // are cut here.
    NameParts fields = PastedNameFields(*text, state.entry.folder);
    ::SetDlgItemTextW(dialog, kNewName, fields.name.substr(0, kMaxTypedName).c_str());
    if (!state.entry.folder)
        ::SetDlgItemTextW(dialog, kExtension, fields.extension.substr(0, kMaxTypedName).c_str());
}

void Initialise(HWND dialog, RenameState& state)
{
    TranslateSection(dialog, kSection);
    SetDialogIcon(dialog, kIcon, kIconRename, 32);
    SetDialogIcon(dialog, kDotIcon, kIconDot, 32);
    ::SetDlgItemTextW(dialog, kOriginal, (state.original.name + state.original.extension).c_str());
    // A folder has no extension field to fill, not even from Continue EXT.
    std::wstring extension = state.entry.folder                   ? std::wstring()
                             : state.session->continueExtension ? state.session->lastExtension
                                                                : state.original.extension;
    // Stored extensions can carry their dot, while the dialog shows a dot of its own between the
    // fields: `.txt` goes in as `txt`.
    if (!extension.empty() && extension.front() == L'.')
        extension.erase(0, 1);
    state.largeFont = LargeDialogFont(dialog);
    for (int id : {kNewName, kExtension}) {
        ApplyEditLook(dialog, id);
        ::SendDlgItemMessageW(dialog, id, kEditFileNameMode, 1, 0);  // the look switched it off
        ::SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, kMaxTypedName, 0);
        if (state.largeFont)
            ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(state.largeFont.get()), TRUE);
    }
    ::SetDlgItemTextW(dialog, kNewName, state.original.name.c_str());
    ::SetDlgItemTextW(dialog, kExtension, extension.c_str());
    ::EnableWindow(::GetDlgItem(dialog, kExtension), !state.entry.folder);
    // Carrying an extension on makes sense only with several entries, so the box is hidden for a
    // single one. For a folder it is disabled but still shows the session's setting.
    HWND box = ::GetDlgItem(dialog, kContinueExtension);
    ::ShowWindow(box, state.session->multiple ? SW_SHOW : SW_HIDE);
    ::EnableWindow(box, !state.entry.folder);
    ::CheckDlgButton(dialog, kContinueExtension, state.session->continueExtension ? BST_CHECKED : BST_UNCHECKED);
    CentreOnOwner(dialog);
    // The whole name is selected so that typing replaces it; the extension, in its own field, is
    // kept.
    HWND name = ::GetDlgItem(dialog, kNewName);
    ::SetFocus(name);
    ::SendMessageW(name, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK RenameProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<RenameState*>(lParam));
        return FALSE;  // the focus is set
    }
    auto* state = reinterpret_cast<RenameState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no state is stored yet.
    if (!state || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnRename(dialog, *state);
        return TRUE;
    case IDCANCEL:
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kContinueExtension:
        // Kept in the session at once, whereas the extension to carry on is taken only after a
        // successful rename. The next dialog therefore finds both.
        state->session->continueExtension = ::IsDlgButtonChecked(dialog, kContinueExtension) == BST_CHECKED;
        return TRUE;
    case kCopyName:
        WriteClipboardText(dialog, FullNameText(FieldText(dialog, kNewName), FieldText(dialog, kExtension),
                                                state->entry.folder));
        return TRUE;
    case kPasteName:
        OnPasteName(dialog, *state);
        return TRUE;
    case kBackupName:
        OnBackupName(dialog, *state);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR RunRenameDialog(HWND owner, const std::wstring& folder, const NameEntry& entry, RenameSession& session)
{
    // The dialog works on this object through a pointer, so it has to live until RunDialog
    // returns.
    RenameState state{folder, entry, SplitEntryName(entry.name, entry.folder), &session, {}};
    INT_PTR result =
        RunDialog(owner, KitModule(), kRenameTemplate, RenameProcedure, reinterpret_cast<LPARAM>(&state));
    // Other results, such as -1 for a dialog that could not be created, become 0, which ends the
    // loop in RenameEntries just as Cancel does.
    return result == IDOK || result == IDCANCEL ? result : 0;
}

void RenameEntries(const std::wstring& folder, const NameList& names)
{
    // One bracket and one session span all the dialogs: the focus goes back once, after the last,
    // and Continue EXT holds from entry to entry. Entries renamed before a Cancel stay renamed.
    OperationBracket bracket;
    RenameSession session;
    session.multiple = names.size() > 1;
    for (const NameEntry& entry : names)
        if (RunRenameDialog(Ui().mainWindow, folder, entry, session) != IDOK)
            break;
}

} // namespace zrx
