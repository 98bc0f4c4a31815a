/*
 * Edits the settings of one tool in a modal dialog, working on a ToolEditBuffer that the caller
 * owns. The fields are filled from the buffer, changes stay in the controls and in ToolEditState,
 * and only a successful OK copies them back, so Cancel leaves the buffer as it was. The
 * environment list and the key editor are plugged in as functions and must be set before the
 * dialog opens, because their buttons are enabled or disabled while it is filled.
 */
#include "zrx/tools/ToolEditDialog.h"

#include <utility>

#include "common/Dialog.h"
#include "common/EditLook.h"
#include "common/Format.h"
#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/tools/ToolNames.h"

namespace zrx {
namespace {

constexpr int kToolEditTemplate = 11000;
constexpr int kEnvValue = 11001, kName = 11012, kTips = 11014, kLocalTips = 11016, kCodePageLabel = 11017,
              kIcon = 11019, kKeyButton = 11021, kKeyText = 11022, kPath = 11032, kCommandLine = 11034;
constexpr int kTextFields[] = {kName, kTips, kLocalTips, kIcon, kPath, kCommandLine};
// A code page without a language variant of the tool's title.
constexpr unsigned kPlainCodePage = 437;
constexpr size_t kLongTextLimit = 32767;
const wchar_t kSection[] = L"DIALOG_TOOLEDIT";

// A function-local static exists from its first use, so the setter may run at startup in any
// order. An opener that was not set is empty and leaves its button disabled.
std::function<void(HWND)>& EnvValueOpener()
{
    static std::function<void(HWND)> opener;
    return opener;
}

std::function<bool(HWND, KeyPair&)>& KeyPairEditor()
{
    static std::function<bool(HWND, KeyPair&)> editor;
    return editor;
}

struct ToolEditState {
    ToolEditBuffer* buffer;
    bool isNew;
    unsigned codePage;
    std::wstring toolFolder;
    KeyPair keys;
    bool filling = true;  // the fields' change notes while they are filled are not the user's
};

std::wstring FieldText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

// An edit enables OK without a comparison with the old text, provided the name is not empty.
void NoteChange(HWND dialog, const ToolEditState& state)
{
    if (state.filling)
        return;
    ::EnableWindow(::GetDlgItem(dialog, IDOK), !FieldText(dialog, kName).empty());
}

void OnOk(HWND dialog, ToolEditState& state)
{
    if (!::IsWindowEnabled(::GetDlgItem(dialog, IDOK)))
        return;  // Enter while nothing has changed
    ToolEditBuffer& buffer = *state.buffer;
    // The folder is made before anything goes into the buffer: if that fails, the dialog stays
    // open for another try and the buffer is untouched.
    if (state.isNew) {
        std::wstring name = FieldText(dialog, kName);
        if (!CreateToolFolder(state.toolFolder, name)) {
            ShowLangMessageBox(L"DIALOG_NEWFOLDER", L"error_notcreate", dialog, nullptr, L"Folder not created.",
                               MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        buffer.name = name;
        // toolFolder must end with a separator. With "C:\T\", the name Zip and code page 932, the
        // paths become "C:\T\Zip\tool.ini" and "C:\T\Zip\Tool_932.ini".
        buffer.settingsFile = state.toolFolder + name + L"\\tool.ini";
        buffer.languageFile = state.toolFolder + name + Format(L"\\Tool_%u.ini", state.codePage);
    }
    buffer.tips = FieldText(dialog, kTips);
    // With code page 437 the field is disabled, and the buffer keeps the local tips it came with.
    if (state.codePage != kPlainCodePage)
        buffer.localTips = FieldText(dialog, kLocalTips);
    buffer.icon = FieldText(dialog, kIcon);
    buffer.path = FieldText(dialog, kPath);
    buffer.commandLine = FieldText(dialog, kCommandLine);
    buffer.shortcutKey = state.keys;
    ::EndDialog(dialog, 1);
}

void OnKeyButton(HWND dialog, ToolEditState& state)
{
    if (!KeyPairEditor())
        return;
    // The editor gets a copy, so a cancelled edit cannot leave half a change in state.keys. The
    // buffer's shortcut follows only on OK.
    KeyPair pair = state.keys;
    if (!KeyPairEditor()(dialog, pair))
        return;
    state.keys = pair;
    ::SetDlgItemTextW(dialog, kKeyText, KeyPairText(pair).c_str());
    // Called directly, because a new shortcut is not an edit in one of the text fields and must
    // still make OK available.
    NoteChange(dialog, state);
}

void Initialise(HWND dialog, ToolEditState& state)
{
    TranslateSection(dialog, kSection);
    ::SetWindowTextW(dialog, LangText(kSection, state.isNew ? L"title_new" : L"title_edit",
                                      state.isNew ? L"New Tool" : L"Tool Edit")
                                 .c_str());
    const ToolEditBuffer& buffer = *state.buffer;
    // Only a new tool names its folder; the name of an existing one is shown, not edited.
    ::SendDlgItemMessageW(dialog, kName, EM_SETREADONLY, !state.isNew, 0);
    for (int id : kTextFields)
        ApplyEditLook(dialog, id);
    if (state.isNew)
        ::SendDlgItemMessageW(dialog, kName, kEditFileNameMode, 1, 0);
    for (int id : {kName, kTips, kLocalTips})
        ::SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, kToolNameLimit, 0);
    for (int id : {kIcon, kPath, kCommandLine})
        ::SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, kLongTextLimit, 0);

    const std::pair<int, const std::wstring*> texts[] = {
        {kName, &buffer.name}, {kTips, &buffer.tips}, {kLocalTips, &buffer.localTips},
        {kIcon, &buffer.icon}, {kPath, &buffer.path}, {kCommandLine, &buffer.commandLine},
    };
    for (const auto& [id, text] : texts) {
        // EM_LIMITTEXT holds back typing but not SetDlgItemTextW, so the three short texts are cut
        // by hand. The other three go in whole, even beyond kLongTextLimit.
        bool limited = id == kName || id == kTips || id == kLocalTips;
        ::SetDlgItemTextW(dialog, id, (limited ? text->substr(0, kToolNameLimit) : *text).c_str());
    }
    bool local = state.codePage != kPlainCodePage;
    ::EnableWindow(::GetDlgItem(dialog, kLocalTips), local);
    ::SetDlgItemTextW(dialog, kCodePageLabel, local ? Format(L"(CodePage %u)", state.codePage).c_str() : L"");
    ::SetDlgItemTextW(dialog, kKeyText, KeyPairText(state.keys).c_str());
    ::EnableWindow(::GetDlgItem(dialog, kKeyButton), bool(KeyPairEditor()));
    ::EnableWindow(::GetDlgItem(dialog, kEnvValue), bool(EnvValueOpener()));
    ::EnableWindow(::GetDlgItem(dialog, IDOK), FALSE);
    // OK has just been disabled and stays so until the first change from here on.
    state.filling = false;

    // A new tool starts at its name; for an existing one that field is read-only, so the focus
    // goes to the tips.
    CentreOnOwner(dialog);
    ::SetFocus(::GetDlgItem(dialog, state.isNew ? kName : kTips));
}

INT_PTR CALLBACK ToolEditProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is stored first because setting the fields sends EN_CHANGE back into this
    // procedure before Initialise returns.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<ToolEditState*>(lParam));
        return FALSE;  // the focus is set
    }
    auto* state = reinterpret_cast<ToolEditState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state || message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        OnOk(dialog, *state);
        return TRUE;
    case IDCANCEL:
        ::EndDialog(dialog, 2);
        return TRUE;
    case kEnvValue:
        if (EnvValueOpener())
            EnvValueOpener()(dialog);
        return TRUE;
    case kKeyButton:
        OnKeyButton(dialog, *state);
        return TRUE;
    default:
        if (HIWORD(wParam) == EN_CHANGE) {
            NoteChange(dialog, *state);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

INT_PTR RunToolEditDialog(HWND owner, ToolEditBuffer& buffer, bool isNew, unsigned codePage,
                          const std::wstring& toolFolder)
{
    ToolEditState state{&buffer, isNew, codePage, toolFolder, buffer.shortcutKey};
    INT_PTR result =
        RunDialog(owner, KitModule(), kToolEditTemplate, ToolEditProcedure, reinterpret_cast<LPARAM>(&state));
    // 1 is OK and 2 is Cancel, as given to EndDialog; another value, such as -1 for a dialog that
    // could not be created, becomes 0.
    return result == 1 || result == 2 ? result : 0;
}

void SetEnvValueOpener(std::function<void(HWND owner)> opener) { EnvValueOpener() = std::move(opener); }

void SetKeyPairEditor(std::function<bool(HWND owner, KeyPair& pair)> editor) { KeyPairEditor() = std::move(editor); }

} // namespace zrx
