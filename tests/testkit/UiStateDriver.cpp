/*
 * Asks a running main window for its state and turns the text it sends back into a UiState.
 * QueryUiState sends a registered message carrying the handle of a message-only window; the answer
 * reaches DriverProc there as WM_COPYDATA and passes through g_answer and g_answered, which the
 * caller reads once the send returns. Each line of the answer holds a kind, a number and a rest,
 * parted by tabs.
 */
#include "testkit/UiStateDriver.h"

#include <sstream>

namespace zrx::test {
namespace {

constexpr ULONG_PTR kUiStateCopyData = 0x5A525855;
std::wstring g_answer;
bool g_answered = false;

LRESULT CALLBACK DriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == kUiStateCopyData && data->cbData >= sizeof(wchar_t)) {
            // The count includes a closing null, which is dropped: 8 bytes are 4 characters, so 3
            // are kept. The size check above keeps the subtraction from going below zero.
            g_answer.assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t) - 1);
            g_answered = true;
            return 1;
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND DriverWindow()
{
    static HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DriverProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZRX_TEST_UISTATE_DRIVER";
        ::RegisterClassW(&wc);
        return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }();
    return window;
}

} // namespace

bool UiState::Checked(UINT id) const
{
    auto it = menuFlags.find(id);
    return it != menuFlags.end() && it->second.find(L"checked") != std::wstring::npos;
}

bool UiState::Enabled(UINT id) const
{
    auto it = menuFlags.find(id);
    return it != menuFlags.end() && it->second.rfind(L"enabled", 0) == 0;
}

UiState QueryUiState(HWND main)
{
    UiState state;
    g_answered = false;
    UINT query = ::RegisterWindowMessageW(L"ZRX_UiStateQuery");
    DWORD_PTR result = 0;
    // SMTO_NORMAL lets this thread take the incoming WM_COPYDATA while it waits; SMTO_BLOCK would
    // hold the answer back.
    if (!::SendMessageTimeoutW(main, query, reinterpret_cast<WPARAM>(DriverWindow()), 0, SMTO_NORMAL, 5000, &result) ||
        !g_answered)
        return state;
    state.ok = true;
    state.raw = g_answer;
    std::wistringstream lines(g_answer);
    std::wstring line;
    while (std::getline(lines, line)) {
        // For "status", 2 and "Ready", a is 6 and b is 8. With no tab at all, a + 1 wraps to 0 and
        // b is npos too, so the line is skipped.
        size_t a = line.find(L'\t'), b = line.find(L'\t', a + 1);
        if (a == std::wstring::npos || b == std::wstring::npos)
            continue;
        std::wstring kind = line.substr(0, a);
        int number = std::stoi(line.substr(a + 1, b - a - 1));
        std::wstring rest = line.substr(b + 1);
        if (kind == L"parts") {
            state.parts = rest;
        } else if (kind == L"status") {
            state.status[number] = rest;
        } else if (kind == L"menu") {
            size_t c = rest.find(L'\t');
            state.menuFlags[static_cast<UINT>(number)] = rest.substr(0, c);
            state.menuText[static_cast<UINT>(number)] = c == std::wstring::npos ? L"" : rest.substr(c + 1);
        } else if (kind == L"startup") {
            state.startup.push_back(rest);
        } else if (kind == L"marked") {
            state.marked.push_back(rest);
        } else if (kind == L"listing") {
            state.listing = number != 0;
        }
    }
    return state;
}

} // namespace zrx::test
