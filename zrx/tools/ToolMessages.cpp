/*
 * Answers the requests a tool makes by sending a message to the main window, where the code picks
 * the service and lParam carries its argument. ServeToolMessage turns away other threads, then
 * HandleToolMessage does the work. Starting a program and running a dialog happen inside a
 * ToolCodeRunning scope, which holds back unloads and other calls. Dialogs pass through
 * ToolDialogProc, which adds the program's colours and hands other messages to the tool's
 * procedure. Posted messages are dropped only after GuardToolMessages has run on the window's
 * thread.
 */
#include "zrx/tools/ToolMessages.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "common/ComboLook.h"
#include "common/Dialog.h"
#include "common/Language.h"
#include "common/ToolInterface.h"
#include "zrx/core/App.h"
#include "zrx/options/ColorTable.h"
#include "zrx/tools/CommandVariables.h"
#include "zrx/tools/ToolHost.h"

namespace zrx {
namespace {

// Bounds for what the host reads of a tool's texts and lists.
constexpr size_t kToolTextLimit = kExpansionLimit;
constexpr size_t kInlineCharacters = 7;
constexpr size_t kStaticIdLimit = 4096;

std::wstring g_expanded;  // the answer of sub-code 3, valid until the next one

// Null reads as empty; reading stops at the terminator or at the limit, whichever comes first.
std::wstring BoundedText(const wchar_t* text, size_t limit)
{
    return text ? std::wstring(text, wcsnlen(text, limit)) : std::wstring();
}

// The characters of a string record: inline while the capacity is below 8, else behind the
// pointer; never more than the record's length.
std::wstring ToolStringText(const ToolString* record)
{
    if (!record)
        return {};
    size_t length = record->length;
    if (record->capacity < 8)
        return BoundedText(record->inlineText, std::min(length, kInlineCharacters));
    return BoundedText(record->text, std::min<size_t>(length, kToolTextLimit));
}

// The block holds three texts in a row, program, folder and parameters, each with its own
// terminator even when empty.
LRESULT Execute(const wchar_t* block)
{
    if (!block)
        return 0;
    std::wstring program = BoundedText(block, kToolTextLimit);
    // Steps over the text and its terminator: "a.exe" has 5 characters, so the folder begins at
    // index 6.
    const wchar_t* next = block + program.size() + 1;
    std::wstring folder = BoundedText(next, kToolTextLimit);
    next += folder.size() + 1;
    std::wstring parameters = BoundedText(next, kToolTextLimit);
    SHELLEXECUTEINFOW info{sizeof info};
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWDEFAULT;
    return ::ShellExecuteExW(&info) && reinterpret_cast<INT_PTR>(info.hInstApp) > 32 ? 1 : 0;
}

// Lives on the stack of RunToolDialog, so the pointer kept in g_dialogs is good only while that
// function runs.
struct ToolDialog {
    const ToolDialogRequest* original;  // what the tool's procedure gets at WM_INITDIALOG
    DLGPROC procedure;
    bool allStatics;
    std::vector<int> staticIds;
};

// Keyed by window, so a tool dialog opened on top of another finds its own state.
std::map<HWND, ToolDialog*> g_dialogs;

INT_PTR CALLBACK ToolDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* state = reinterpret_cast<ToolDialog*>(lParam);
        // Entered before the tool's procedure runs, because its own initialisation may already
        // cause messages that need the state.
        g_dialogs[dialog] = state;
        return state->procedure(dialog, message, wParam, reinterpret_cast<LPARAM>(state->original));
    }
    auto found = g_dialogs.find(dialog);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; they get the default
    // handling.
    if (found == g_dialogs.end())
        return 0;
    ToolDialog& state = *found->second;
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
        // Colour messages want the brush itself as the return value. The tool's procedure does not
        // see them.
        return reinterpret_cast<INT_PTR>(AppColors().Brush(kColorDialogBack));
    case WM_CTLCOLORSTATIC: {
        int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (!state.allStatics && std::find(state.staticIds.begin(), state.staticIds.end(), id) == state.staticIds.end())
            return 0;
        ::SetBkColor(reinterpret_cast<HDC>(wParam), AppColors().Color(kColorDialogBack));
        return reinterpret_cast<INT_PTR>(AppColors().Brush(kColorDialogBack));
    }
    case WM_NCDESTROY: {
        // The tool gets this message while its state is still registered; anything later finds no
        // entry.
        INT_PTR result = state.procedure(dialog, message, wParam, lParam);
        g_dialogs.erase(dialog);
        return result;
    }
    default:
        return state.procedure(dialog, message, wParam, lParam);
    }
}

LRESULT RunToolDialog(const ToolDialogRequest* request)
{
    if (!request || !request->procedure)
        return -1;
    // No list at all means every static is coloured. A list ends at id 0, so one that starts with
    // 0 colours none.
    ToolDialog state{request, request->procedure, request->staticIds == nullptr, {}};
    if (request->staticIds)
        for (size_t i = 0; i < kStaticIdLimit && request->staticIds[i] != 0; ++i)
            state.staticIds.push_back(request->staticIds[i]);
    return RunDialog(request->owner, request->instance, request->templateId, ToolDialogProc,
                     reinterpret_cast<LPARAM>(&state));
}

LRESULT ApplyLook(HWND control)
{
    // Only a control of this thread can be given the look.
    if (control && ::IsWindow(control) && ::GetWindowThreadProcessId(control, nullptr) == ::GetCurrentThreadId())
        ApplyControlLook(control);
    // The answer is the same whether or not the look was applied.
    return -1;
}

HHOOK g_guard = nullptr;

// This hook sees messages as they leave the queue, not sent ones. A posted tool message for the
// main window becomes WM_NULL here, as the memory its lParam points to may be gone by the time it
// is read.
LRESULT CALLBACK GuardProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if (message->message == WM_ZRX_TOOL && message->hwnd && message->hwnd == App().mainWindow) {
            message->message = WM_NULL;
            message->wParam = 0;
            message->lParam = 0;
        }
    }
    return ::CallNextHookEx(g_guard, code, wParam, lParam);
}

} // namespace

LRESULT HandleToolMessage(WPARAM code, LPARAM lParam)
{
    switch (static_cast<int>(code)) {
    case kToolMessageCodePage:
        return static_cast<LRESULT>(LanguageCodePage());
    case kToolMessageSelect:
        SetCommandVariable(kVarSelect, BoundedText(reinterpret_cast<const wchar_t*>(lParam), kToolTextLimit));
        return 0;
    case kToolMessageExpand:
        g_expanded = ExpandCommandVariables(ToolStringText(reinterpret_cast<const ToolString*>(lParam)));
        return reinterpret_cast<LRESULT>(g_expanded.c_str());
    case kToolMessageExecute: {
        ToolCodeRunning running;  // the shell may pump: nothing may unload the asking tool meanwhile
        return Execute(reinterpret_cast<const wchar_t*>(lParam));
    }
    case kToolMessageDialog: {
        // The tool's dialog procedure lives in its DLL: no unload, reload or other call until it ends.
        ToolCodeRunning running;
        return RunToolDialog(reinterpret_cast<const ToolDialogRequest*>(lParam));
    }
    case kToolMessageLook:
        return ApplyLook(reinterpret_cast<HWND>(lParam));
    default:
        return -1;
    }
}

// Checked before lParam is touched: the sender has to be on the thread that owns the window,
// otherwise the answer is -1.
LRESULT ServeToolMessage(HWND main, WPARAM code, LPARAM lParam)
{
    // ISMEX_NOSEND: not sent by another thread (a posted one never gets here, see GuardToolMessages).
    if (::InSendMessageEx(nullptr) != ISMEX_NOSEND || ::GetWindowThreadProcessId(main, nullptr) != ::GetCurrentThreadId())
        return -1;
    return HandleToolMessage(code, lParam);
}

// Hooks the calling thread only, so it must be called on the one that pumps the main window's
// messages. Further calls do nothing once the hook is set.
void GuardToolMessages()
{
    if (!g_guard)
        g_guard = ::SetWindowsHookExW(WH_GETMESSAGE, GuardProc, nullptr, ::GetCurrentThreadId());
}

} // namespace zrx
