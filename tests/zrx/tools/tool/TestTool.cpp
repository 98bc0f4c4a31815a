// A tool DLL the host tests load. Steered by section [TEST] of the settings file it is given:
//   refuse      -1 or 11: refuse at that type code
//   polls       results of the polls in turn ("2500,-1"); 0 once they are used up
//   polltext, pollcolor   what a poll fills in; pollfill=1 fills the whole buffer without an end
//   key         virtual key code it consumes when offered
//   execprogram, execparams   what it asks the host to start (sub-code 4)
// Type 20's parameters: "messages" sends sub-codes 1-7 and logs the answers; "pump <ms>" pumps
// messages that long. Every call and answer is a line of "calls.log" beside the DLL.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "common/ToolInterface.h"
#include "TestTool.h"

namespace {

HINSTANCE g_self = nullptr;
HWND g_host = nullptr;
std::wstring g_settings;
// Filled by ReadPolls when the tool is initialised; each poll takes the entry at g_nextPoll and
// moves on.
std::vector<int> g_polls;
size_t g_nextPoll = 0;

// Asks for the DLL's own path through g_self; a null handle would give the program's path and put
// the log elsewhere.
std::wstring SelfFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(g_self, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Opens, appends and closes for each line, so what was logged is in the file even while the host
// still runs or if it ends abruptly. The size is passed without the terminator, so no zero byte is
// added.
void Log(const std::wstring& line)
{
    std::wstring text = line + L"\n";
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    HANDLE file = ::CreateFileW((SelfFolder() + L"calls.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// Reads from g_settings, so Start has to have stored the path first; a missing key gives an empty
// string.
std::wstring Setting(const wchar_t* key)
{
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(L"TEST", key, L"", value, 1024, g_settings.c_str());
    return value;
}

std::wstring Number(long long value) { return std::to_wstring(value); }

const wchar_t* Text(INT_PTR value) { return value ? reinterpret_cast<const wchar_t*>(value) : L"(null)"; }

// SendMessageW returns only after the host has handled the message, so records on the caller's
// stack can be passed by address.
LRESULT Send(WPARAM code, LPARAM lParam) { return ::SendMessageW(g_host, zrx::WM_ZRX_TOOL, code, lParam); }

void ReadPolls()
{
    g_polls.clear();
    g_nextPoll = 0;
    std::wstring list = Setting(L"polls");
    // For "2500,-1" the first comma is at 4, giving 2500 and a new start of 5; then no comma is
    // found, the rest gives -1 and start moves to the end. A comma at the end adds no entry.
    for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(L',', start);
        g_polls.push_back(_wtoi(list.substr(start, comma - start).c_str()));
        start = comma == std::wstring::npos ? list.size() : comma + 1;
    }
}

bool g_editColourSeen = false;
const zrx::ToolDialogRequest* g_request = nullptr;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself rather than TRUE or
    // FALSE.
    if (message == WM_CTLCOLOREDIT) {
        g_editColourSeen = true;
        return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
    }
    if (message != WM_INITDIALOG)
        return FALSE;
    Log(L"init request=" + Number(reinterpret_cast<const zrx::ToolDialogRequest*>(lParam) == g_request));
    HDC dc = ::GetDC(dialog);
    // Sends the colour messages itself, so the answers can be compared without anything being
    // painted. They go through the dialog window rather than straight to DialogProc, so a handler
    // placed ahead of it gets its turn.
    auto colour = [&](UINT kind, HWND control) {
        return ::SendMessageW(dialog, kind, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    };
    LRESULT listed = colour(WM_CTLCOLORSTATIC, ::GetDlgItem(dialog, IDC_LISTED_STATIC));
    LRESULT other = colour(WM_CTLCOLORSTATIC, ::GetDlgItem(dialog, IDC_OTHER_STATIC));
    LRESULT back = colour(WM_CTLCOLORDLG, dialog);
    LRESULT button = colour(WM_CTLCOLORBTN, ::GetDlgItem(dialog, IDOK));
    LRESULT edit = colour(WM_CTLCOLOREDIT, ::GetDlgItem(dialog, IDC_DIALOG_EDIT));
    ::ReleaseDC(dialog, dc);
    // 1 where the control got the host's dialog brush; an unlisted static gets the default one.
    Log(L"colours listed=" + Number(listed == back) + L" other=" + Number(other == back) + L" back=" + Number(back != 0) +
        L" button=" + Number(button == back) + L" edit=" + Number(g_editColourSeen && edit ==
        reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH))));
    ::EndDialog(dialog, 42);
    return TRUE;
}

void SendMessages()
{
    Log(L"m1 " + Number(Send(zrx::kToolMessageCodePage, 0)));
    Log(L"m2 " + Number(Send(zrx::kToolMessageSelect, reinterpret_cast<LPARAM>(L"C:\\sel\\file.txt"))));

    zrx::ToolString pointer{};
    const wchar_t* source = L"%%SELECT%%|tail";
    pointer.text = source;
    // The length covers just the ten characters of %%SELECT%%; |tail lies beyond it, so it shows
    // in the answer if the host reads on to the terminator.
    pointer.length = 10;
    pointer.capacity = 15;
    Log(L"m3p " + std::wstring(Text(Send(zrx::kToolMessageExpand, reinterpret_cast<LPARAM>(&pointer)))));
    zrx::ToolString inlined{};
    for (int i = 0; i < 8; ++i)
        inlined.inlineText[i] = static_cast<wchar_t>(L'a' + i);  // no end inside the record
    // Claims 20 characters though only the eight from a to h were written.
    inlined.length = 20;
    inlined.capacity = 7;
    Log(L"m3i " + std::wstring(Text(Send(zrx::kToolMessageExpand, reinterpret_cast<LPARAM>(&inlined)))));
    Log(L"m3n [" + std::wstring(Text(Send(zrx::kToolMessageExpand, 0))) + L"]");

    std::wstring program = Setting(L"execprogram"), parameters = Setting(L"execparams");
    // Three zero-terminated strings in a row, the middle one empty; c_str() adds a further zero
    // after the last.
    std::wstring block = program + L'\0' + L'\0' + parameters + L'\0';
    Log(L"m4 " + Number(Send(zrx::kToolMessageExecute, reinterpret_cast<LPARAM>(block.c_str()))));
    Log(L"m4n " + Number(Send(zrx::kToolMessageExecute, 0)));

    // The zero ends the list; IDC_OTHER_STATIC is not in it, which gives DialogProc an unlisted
    // control to compare.
    static const int listed[] = {IDC_LISTED_STATIC, 0};
    zrx::ToolDialogRequest request{g_host, g_self, IDD_TEST_DIALOG, DialogProc, listed};
    // Must be set before the send, since DialogProc compares it with its lParam while the call is
    // still running.
    g_request = &request;
    Log(L"m5 " + Number(Send(zrx::kToolMessageDialog, reinterpret_cast<LPARAM>(&request))));
    zrx::ToolDialogRequest bare{g_host, g_self, IDD_TEST_DIALOG, nullptr, nullptr};
    Log(L"m5n " + Number(Send(zrx::kToolMessageDialog, reinterpret_cast<LPARAM>(&bare))));

    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, g_self, nullptr);
    HWND edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                                  reinterpret_cast<HMENU>(201), g_self, nullptr);
    HWND combo = ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 30, 100, 80, parent,
                                   reinterpret_cast<HMENU>(202), g_self, nullptr);
    Log(L"m6e " + Number(Send(zrx::kToolMessageLook, reinterpret_cast<LPARAM>(edit))));
    Log(L"m6c " + Number(Send(zrx::kToolMessageLook, reinterpret_cast<LPARAM>(combo))));
    ::SendMessageW(edit, WM_USER + 21, reinterpret_cast<WPARAM>(L"0123456789"), 0);
    ::SendMessageW(edit, WM_CHAR, L'x', 0);
    ::SendMessageW(edit, WM_CHAR, L'5', 0);
    // A plain Edit would take both characters and read x5. The combo is found again by its id, so
    // the class logged is that of the window holding 202 after the look request.
    wchar_t typed[32] = {}, comboClass[64] = {};
    ::GetWindowTextW(edit, typed, 32);
    ::GetClassNameW(::GetDlgItem(parent, 202), comboClass, 64);
    Log(L"look typed=" + std::wstring(typed) + L" combo=" + comboClass);
    ::DestroyWindow(parent);

    Log(L"m7 " + Number(Send(7, 0)));
}

void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The 10 ms wait keeps the loop from spinning, yet lets it check the time when no message
    // comes.
    while (::GetTickCount() - start < ms) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

int Start(int type, INT_PTR instance, INT_PTR folder, INT_PTR number, INT_PTR settings)
{
    g_settings = Text(settings);
    Log(Number(type) + L" instance=" + Number(instance != 0) + L" folder=" + Text(folder) + L" number=" +
        Number(number) + L" settings=" + g_settings);
    std::wstring refuse = Setting(L"refuse");
    // The two codes answer the opposite way round: 0 accepts for -1, while 1 accepts for
    // initialising. A probe returns before ReadPolls, so it leaves the poll list alone.
    if (type == -1)
        return refuse == L"-1" ? 1 : 0;
    ReadPolls();
    return refuse == L"11" ? 0 : 1;
}

} // namespace

extern "C" int WINAPI ZRX_EXTTOOL_Entry(HWND host, int type, INT_PTR a3, INT_PTR a4, INT_PTR a5, INT_PTR a6, INT_PTR a7,
                                        INT_PTR a8)
{
    g_host = host;
    switch (type) {
    case zrx::kToolProbe:
    case zrx::kToolInitialise:
        return Start(type, a3, a4, a5, a6);
    case zrx::kToolOpen: {
        std::wstring parameters = Text(a4);
        Log(L"20 folder=" + std::wstring(Text(a3)) + L" params=" + parameters);
        if (parameters == L"messages")
            SendMessages();
        else if (parameters.rfind(L"pump ", 0) == 0)
            Pump(static_cast<DWORD>(_wtoi(parameters.c_str() + 5)));
        // Calls that arrive while messages are being sent or pumped are logged between the two 20
        // lines, so the log shows the nesting.
        Log(L"20 end");
        return 1;
    }
    case zrx::kToolPoll: {
        Log(L"32");
        auto* buffer = reinterpret_cast<wchar_t*>(a3);
        if (buffer[0] != 0)
            Log(L"32 buffer not empty");
        if (Setting(L"pollfill") == L"1") {
            for (int i = 0; i < zrx::kToolPollBufferLength; ++i)
                buffer[i] = L'x';
        } else {
            // Pads a shorter text with zeros and leaves the last element as the host passed it.
            wcsncpy(buffer, Setting(L"polltext").c_str(), zrx::kToolPollBufferLength - 1);
        }
        *reinterpret_cast<COLORREF*>(a4) = static_cast<COLORREF>(_wtoi(Setting(L"pollcolor").c_str()));
        return g_nextPoll < g_polls.size() ? g_polls[g_nextPoll++] : 0;
    }
    case zrx::kToolKey: {
        Log(L"31 " + Number(a3) + L" " + Number(a4));
        // Compared as text, so a missing key setting, being empty, matches no key code.
        return Number(a4) == Setting(L"key") ? 1 : 0;
    }
    case zrx::kToolDeviceRemoval:
        Log(L"34 " + std::wstring(Text(a3)));
        return 0;
    case zrx::kToolUnload:
        Log(L"12");
        return 0;
    default:
        Log(L"other " + Number(type));
        return 0;
    }
    (void)a7;
    (void)a8;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_self = instance;
    return TRUE;
}
