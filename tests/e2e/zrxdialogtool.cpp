// A tool DLL that asks the host to run its dialog (tool message sub-code 5) and keeps it open until
// the user closes it. The dialog shows the host's expansion of "%%SELECT%%" (sub-code 3); the
// dialog's result is appended to "dialog.log" beside the DLL.
#include <windows.h>

#include <iterator>
#include <string>

#include "common/ToolInterface.h"

namespace {

// The host calls ZRX_EXTTOOL_Entry with a type code, and opening the tool sends the host a request
// naming the dialog template and DialogProc. The host then runs the dialog, whose procedure sends
// a message back to the host to fill its edit box. Two globals link these steps: DllMain must have
// set g_self before the request or the log path is built, and the entry stores g_host before
// DialogProc can need it.
constexpr int kDialog = 100, kListedStatic = 101, kSelectEdit = 103;

HINSTANCE g_self = nullptr;
HWND g_host = nullptr;

void Log(const std::string& line)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(g_self, path, MAX_PATH);
    std::wstring log = path;
    // Keeps everything up to and including the last backslash: for "C:\t\a.dll" it sits at index
    // 4, so five characters stay and the log becomes "C:\t\dialog.log".
    log = log.substr(0, log.find_last_of(L'\\') + 1) + L"dialog.log";
    HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    std::string text = line + "\n";
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        static const wchar_t source[] = L"%%SELECT%%";
        zrx::ToolString text{};
        text.text = source;
        // The array size counts the terminator, so 11 elements give a length of 10.
        text.length = static_cast<uint32_t>(std::size(source) - 1);
        text.capacity = text.length;
        auto expanded = reinterpret_cast<const wchar_t*>(
            ::SendMessageW(g_host, zrx::WM_ZRX_TOOL, zrx::kToolMessageExpand, reinterpret_cast<LPARAM>(&text)));
        ::SetDlgItemTextW(dialog, kSelectEdit, expanded ? expanded : L"");
        return TRUE;
    }
    case WM_COMMAND:
        // Escape and the close box also arrive as IDCANCEL, so both ways out end the dialog with
        // the command id as its result.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

extern "C" int WINAPI ZRX_EXTTOOL_Entry(HWND host, int type, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR)
{
    g_host = host;
    switch (type) {
    case zrx::kToolProbe:
        return 0;
    case zrx::kToolInitialise:
        return 1;
    case zrx::kToolOpen: {
        static const int listed[] = {kListedStatic, 0};
        zrx::ToolDialogRequest request{host, g_self, kDialog, DialogProc, listed};
        // SendMessageW returns only once the host has handled the message, so the request can live
        // on this stack.
        LRESULT result = ::SendMessageW(host, zrx::WM_ZRX_TOOL, zrx::kToolMessageDialog, reinterpret_cast<LPARAM>(&request));
        Log("m5 " + std::to_string(result));
        return 1;
    }
    default:
        return 0;
    }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_self = instance;
    return TRUE;
}
