/*
 * Runs the focused file with a command line picked or typed in a modal dialog. The command handler
 * finds the file and RunExecuteDialog fills an ExecuteContext, which the dialog procedure reaches
 * through DWLP_USER while the dialog is open. OK carries the combo's text back through that
 * context, then the shell starts the file, and either a message box or an updated path box
 * follows. Save writes the combo's lines to the file's own history and leaves the dialog open.
 */
#include "zrx/tools/ExecuteDialog.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "common/Dialog.h"
#include "common/EditLook.h"
#include "common/Language.h"
#include "common/LongPath.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/PathBar.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Commands.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/fileops/RenameDialogKit.h"
#include "zrx/tools/EnvValueDialog.h"
#include "zrx/tools/ExecuteHistory.h"

namespace zrx {
namespace {

constexpr int kExecuteTemplate = 10100;
constexpr int kIcon = 10101, kSave = 10102, kFolder = 10112, kName = 10122, kExtension = 10124,
              kCommandLine = 10132, kTypeLabel = 10141, kTypeName = 10142, kAppLabel = 10151, kAppName = 10152;
const wchar_t kSection[] = L"DIALOG_EXECUTE";

// Lives in RunExecuteDialog's frame for the whole dialog. It owns the icon and the fallback font
// because STM_SETICON and WM_SETFONT only lend handles to the controls, so both must outlast them.
struct ExecuteContext {
    std::wstring path;
    std::wstring folder;     // with trailing "\"
    std::wstring name;       // without the extension
    std::wstring extension;  // with its dot, or empty
    std::wstring commandLine;
    std::wstring historyFile;
    UniqueIcon icon;
    UniqueFont boldFont;
};

void FillContext(ExecuteContext& context, const std::wstring& path, const std::wstring& commandLine)
{
    context.path = path;
    // Splits at the last separator, then at the last dot: "C:\tools\a.b.txt" gives the folder
    // "C:\tools\", the name "a.b" and the extension ".txt". Without a separator the folder is
    // empty, and ".profile" has an empty name.
    size_t slash = path.find_last_of(L"\\/");
    size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    context.folder = path.substr(0, nameStart);
    std::wstring fullName = path.substr(nameStart);
    size_t dot = fullName.rfind(L'.');
    context.name = dot == std::wstring::npos ? fullName : fullName.substr(0, dot);
    context.extension = dot == std::wstring::npos ? std::wstring() : fullName.substr(dot);
    context.commandLine = commandLine;
    context.historyFile = CommandHistoryFile(path);
}

std::wstring ComboText(HWND dialog)
{
    // The cut repeats the CB_LIMITTEXT limit, which holds back typing but not text that a list
    // selection puts into the field.
    return WindowText(::GetDlgItem(dialog, kCommandLine)).substr(0, kCommandLineChars);
}

std::vector<std::wstring> ComboItems(HWND dialog)
{
    std::vector<std::wstring> items;
    HWND combo = ::GetDlgItem(dialog, kCommandLine);
    LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        if (length == CB_ERR)
            continue;
        // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes, so the buffer needs
        // one more character.
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        item.resize(static_cast<size_t>(::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(std::move(item));
    }
    return items;
}

void AppendLabel(HWND dialog, int id)
{
    ::SetDlgItemTextW(dialog, id, (WindowText(::GetDlgItem(dialog, id)) + L" : ").c_str());
}

// The friendly name of the program the shell opens this kind of file with; empty when unknown.
std::wstring AssociatedApplication(const std::wstring& extension)
{
    if (extension.empty())
        return {};
    // The first call has no buffer and only asks for the size, terminator included; S_FALSE is its
    // success answer. The second fills the string, whose terminator is trimmed at the end.
    DWORD size = 0;
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr, nullptr,
                            &size) != S_FALSE || size == 0)
        return {};
    std::wstring name(size, L'\0');
    if (FAILED(::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr,
                                   name.data(), &size)))
        return {};
    name.resize(::wcsnlen(name.c_str(), name.size()));
    return name;
}

void FillCommandLines(HWND dialog, const ExecuteContext& context)
{
    CommandLineChoices choices = BuildCommandLineChoices(PathHistoryCommandLines(PathBarHistory().Entries(), context.path),
                                                         ReadCommandHistory(context.historyFile), context.commandLine);
    // The selection is an index into choices.items, so the combo must keep the order of insertion;
    // a sorting combo would select another line. With -1, CB_SETCURSEL leaves nothing selected.
    HWND combo = ::GetDlgItem(dialog, kCommandLine);
    for (const std::wstring& item : choices.items)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ::SendMessageW(combo, CB_SETCURSEL, choices.selected, 0);
}

void Initialise(HWND dialog, ExecuteContext& context)
{
    // Translation comes first because AppendLabel adds its " : " to the text the label has at that
    // moment.
    TranslateSection(dialog, kSection);
    AppendLabel(dialog, kTypeLabel);
    AppendLabel(dialog, kAppLabel);

    // Zeroed, so a failed lookup leaves no icon and an empty type name, which shows as "Unknown".
    SHFILEINFOW info{};
    ::SHGetFileInfoW(context.path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON | SHGFI_TYPENAME);
    context.icon.reset(info.hIcon);
    if (context.icon)
        ::SendDlgItemMessageW(dialog, kIcon, STM_SETICON, reinterpret_cast<WPARAM>(context.icon.get()), 0);
    ::SetDlgItemTextW(dialog, kTypeName, info.szTypeName[0] ? info.szTypeName : L"Unknown");
    ::SetDlgItemTextW(dialog, kAppName, AssociatedApplication(context.extension).c_str());

    std::wstring extension = context.extension.empty() ? std::wstring() : context.extension.substr(1);
    ::SetDlgItemTextW(dialog, kFolder, context.folder.c_str());
    ::SetDlgItemTextW(dialog, kName, context.name.c_str());
    ::SetDlgItemTextW(dialog, kExtension, extension.c_str());
    for (int id : {kFolder, kName, kExtension})
        ApplyEditLook(dialog, id);
    // The program's bold font; before it exists (or in a host without one), the dialog's made bold.
    HFONT bold = App().boldFont.get();
    // The fallback is built from the dialog's own font, or from the stock GUI font when WM_GETFONT
    // answers null. If that fails too, bold stays null and the name keeps its normal font.
    LOGFONTW font{};
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (!bold && ::GetObjectW(dialogFont ? static_cast<HGDIOBJ>(dialogFont) : ::GetStockObject(DEFAULT_GUI_FONT),
                              sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        context.boldFont.reset(::CreateFontIndirectW(&font));
        bold = context.boldFont.get();
    }
    if (bold)
        ::SendDlgItemMessageW(dialog, kName, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);

    ::SendDlgItemMessageW(dialog, kCommandLine, CB_LIMITTEXT, kCommandLineChars, 0);
    FillCommandLines(dialog, context);
    CentreOnOwner(dialog);
    ::SetFocus(::GetDlgItem(dialog, kCommandLine));
}

void OnSave(HWND dialog, const ExecuteContext& context)
{
    std::vector<std::wstring> lines = CommandLinesToSave(ComboText(dialog), ComboItems(dialog));
    WriteCommandHistory(context.historyFile, lines);  // a failure is not the user's concern here
}

INT_PTR CALLBACK ExecuteProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is stored before Initialise, since filling the controls can send WM_COMMAND back
    // into this procedure. Messages that arrive before WM_INITDIALOG find no pointer and get the
    // default handling.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<ExecuteContext*>(lParam));
        return FALSE;  // the focus is set
    }
    auto* context = reinterpret_cast<ExecuteContext*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!context || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        std::wstring line = ComboText(dialog);
        // For a line of spaces only, find_first_not_of answers npos; min turns that into the
        // length, so substr gives an empty line instead of throwing. "  -v" becomes "-v".
        context->commandLine = line.substr(std::min(line.find_first_not_of(L' '), line.size()));
        ::EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kSave:
        OnSave(dialog, *context);
        return TRUE;
    default:
        return FALSE;
    }
}

// The focused entry's full path, when it is a file.
std::optional<std::wstring> FocusedFile()
{
    std::wstring name = CallLink(ListLinks().cursorName, std::wstring());
    std::wstring folder = CallLink(ListLinks().folder, std::wstring());
    if (name.empty() || folder.empty())
        return std::nullopt;
    std::wstring path = WithTrailingSlash(folder) + name;
    // Only a known folder is turned away. When the attributes cannot be read the path still goes
    // on, and a file that has gone is reported by the start itself.
    DWORD attributes = ::GetFileAttributesW(LongPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return path;
}

} // namespace

INT_PTR RunExecuteDialog(HWND owner, const std::wstring& filePath, std::wstring& commandLine)
{
    ExecuteContext context;
    FillContext(context, filePath, commandLine);
    INT_PTR result =
        RunDialog(owner, KitModule(), kExecuteTemplate, ExecuteProcedure, reinterpret_cast<LPARAM>(&context));
    // A cancelled dialog, or one that could not be created, leaves the caller's line untouched;
    // both are answered as IDCANCEL.
    if (result == IDOK)
        commandLine = context.commandLine;
    return result == IDOK ? IDOK : IDCANCEL;
}

int ExecuteSelectedFile()
{
    std::optional<std::wstring> file = FocusedFile();
    if (!file)
        return 0;
    std::wstring commandLine;
    if (RunExecuteDialog(Ui().mainWindow, *file, commandLine) != IDOK)
        return 0;
    // Keeps the backslash, so "C:\a.exe" gives "C:\" and not "C:", which would mean the current
    // folder of that drive.
    std::wstring folder = file->substr(0, file->find_last_of(L'\\') + 1);
    // An empty line becomes nullopt, so the path box gets the file name without a trailing space.
    return RunFileWithCommandLine(*file, commandLine.empty() ? std::nullopt : std::optional(commandLine), folder);
}

int RunFileWithCommandLine(const std::wstring& file, const std::optional<std::wstring>& commandLine,
                           const std::wstring& folder)
{
    // Sets the size and zeroes the rest, so the null lpVerb asks for the file type's default verb.
    // The strings below are lent by pointer and must stay alive during the call.
    SHELLEXECUTEINFOW info{sizeof info};
    // The failure is reported by the program's own box below, not by the shell's.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = Ui().mainWindow;
    info.lpFile = file.c_str();
    info.lpParameters = commandLine ? commandLine->c_str() : nullptr;
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWDEFAULT;
    {
        WaitCursorScope wait;
        ::ShellExecuteExW(&info);
    }
    // ShellExecuteExW reports errors in hInstApp as values up to 32; greater values mean success.
    if (reinterpret_cast<INT_PTR>(info.hInstApp) <= 32) {
        ShowMessageBox(Ui().mainWindow, 80, 80,
                       LangText(kSection, L"error_failure", L"The file could not be executed."),
                       LangText(kSection, L"title", L"ZRX - Execute", 32), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The text has the form that PathHistoryCommandLines takes apart: "C:\a.exe -v" for the file
    // "C:\a.exe" yields "-v".
    CallLink(BarsLinks().setPathText, 0, commandLine ? file + L" " + *commandLine : file, true);
    return 1;
}

void RegisterExecuteCommands()
{
    RegisterCommand(IDM_FILE_EXECUTE, [](HWND, UINT, UINT, HWND) { ExecuteSelectedFile(); });
    RegisterCommand(IDM_ENVIRONMENT, [](HWND main, UINT, UINT, HWND) { ShowEnvValueDialog(main); });
}

} // namespace zrx
