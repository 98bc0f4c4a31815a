/*
 * Writes the visible state as lines of text and sends them to a test driver's window. The
 * description is put together in a fixed order: status bar edges, part texts, menu items, startup
 * lines, and last what the registered sources append. It is built anew for each query, while the
 * message number and the enabled flag are worked out once and kept.
 */
#include "zrx/core/UiStateQuery.h"

#include "zrx/core/HookList.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/StatusText.h"

#include <commctrl.h>

namespace zrx {
namespace {

void DescribeMenu(HMENU menu, std::wstring& out)
{
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        // GetMenuItemInfoW overwrites cch with the text's length, so each item needs a freshly
        // filled structure with the full buffer size.
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text));
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        // A submenu with id 0 gets no line of its own, only its items do; one with an id gets a
        // line and is then descended into.
        if (!info.hSubMenu || info.wID) {
            out += L"menu\t" + std::to_wstring(info.wID) + L"\t";
            out += (info.fState & MFS_GRAYED) ? L"grayed" : L"enabled";
            if (info.fState & MFS_CHECKED)
                out += L",checked";
            out += L"\t";
            out += text;
            out += L"\n";
        }
        if (info.hSubMenu)
            DescribeMenu(info.hSubMenu, out);
    }
}

} // namespace

UINT UiStateQueryMessage()
{
    // Processes that register the same string get the same number, which is how the driver and
    // this program agree on the message.
    static const UINT message = ::RegisterWindowMessageW(L"ZRX_UiStateQuery");
    return message;
}

bool UiStateQueryEnabled()
{
    static const bool enabled = [] {
        wchar_t value[8] = {};
        DWORD n = ::GetEnvironmentVariableW(kTestDriverVariable, value, static_cast<DWORD>(std::size(value)));
        // The call returns the length without the terminator, 0 when unset and the needed size
        // when the buffer is too small. Only the exact value "1" passes; "10" gives 2 and fails.
        return n == 1 && value[0] == L'1';
    }();
    return enabled;
}

namespace {

HookList<void(std::wstring&)>& LineSources()
{
    // Built on first use, so a source can be added even while other files' globals are still being
    // initialised.
    static HookList<void(std::wstring&)> sources;
    return sources;
}

} // namespace

void AddUiStateLines(std::function<void(std::wstring& out)> source) { LineSources().Add(std::move(source)); }

std::wstring DescribeUiState(HWND main)
{
    std::wstring out;
    if (HWND status = StatusBarWindow()) {
        int edges[16] = {};
        int count = static_cast<int>(::SendMessageW(status, SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)));
        out += L"parts\t" + std::to_wstring(count) + L"\t";
        for (int i = 0; i < count; ++i)
            out += (i ? L"," : L"") + std::to_wstring(edges[i]);
        out += L"\n";
    }
    // These come from the stored values, so they are written even when there is no status bar
    // window.
    for (int part = 0; part < static_cast<int>(kStatusPartEdges.size()); ++part)
        out += L"status\t" + std::to_wstring(part) + L"\t" + StatusPartText(part) + L"\n";
    if (HMENU menu = main ? ::GetMenu(main) : nullptr)
        DescribeMenu(menu, out);
    const std::vector<std::wstring>& startup = ShownStartupMessages();
    for (size_t line = 0; line < startup.size(); ++line)
        out += L"startup\t" + std::to_wstring(line) + L"\t" + startup[line] + L"\n";
    LineSources().Call(out);
    return out;
}

LRESULT AnswerUiStateQuery(HWND main, HWND driver)
{
    if (!::IsWindow(driver))
        return 0;
    std::wstring text = DescribeUiState(main);
    // The size is in bytes and includes the terminating null.
    COPYDATASTRUCT data{kUiStateCopyData, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.c_str())};
    // A driver that stopped answering must not freeze the program.
    DWORD_PTR result = 0;
    // SMTO_BLOCK keeps this thread from handling other calls while it waits, for up to 2 seconds.
    // A failed send returns 0, the same as a driver that answered 0.
    if (!::SendMessageTimeoutW(driver, WM_COPYDATA, reinterpret_cast<WPARAM>(main), reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

} // namespace zrx
