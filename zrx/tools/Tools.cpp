#include "zrx/tools/Tools.h"

#include <string>
#include <vector>

#include "common/ToolInterface.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Commands.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/tools/EnvValueDialog.h"
#include "zrx/tools/ToolEditDialog.h"
#include "zrx/tools/ToolHost.h"
#include "zrx/tools/ToolKeys.h"
#include "zrx/tools/ToolMessages.h"
#include "zrx/tools/ToolRegistry.h"

namespace zrx {
namespace {

constexpr UINT WM_ZRX_TOOL_DEVICE = WM_USER + 320;  // drives whose removal the tools are still to hear of
std::vector<std::wstring> g_leaving;

// The system announces a removal from another thread: told inside that message, a tool's own tool
// messages would look as if another thread sent them. The tools hear of it a moment later; an
// eject, which the user starts here, tells them before it goes ahead.
void RootGoing(int index)
{
    std::wstring root = Root(index).path;
    HWND main = App().mainWindow;
    if (::InSendMessageEx(nullptr) != ISMEX_NOSEND && main) {
        g_leaving.push_back(std::move(root));
        ::PostMessageW(main, WM_ZRX_TOOL_DEVICE, 0, 0);
        return;
    }
    NotifyToolsDeviceRemoval(root);
}

LRESULT TellLeaving(HWND, WPARAM, LPARAM)
{
    std::vector<std::wstring> roots;
    roots.swap(g_leaving);
    for (const std::wstring& root : roots)
        NotifyToolsDeviceRemoval(root);
    return 0;
}

} // namespace

void RegisterTools()
{
    // Tool DLLs find their dependencies beside themselves, never in the current folder.
    ::SetDllDirectoryW(L"");
    GuardToolMessages();

    MainWindowHooks& hooks = WindowHooks();
    hooks.keyDown = [](HWND, WPARAM key, LPARAM) { return DispatchShortcutKey(static_cast<UINT>(key)) != 0; };
    hooks.pollTools = [](HWND) { PollTools(); };
    hooks.freeOnDestroy.Add([] { UnloadTools(false); });
    RootLeaving().Add(RootGoing);
    RegisterMainMessage(WM_ZRX_TOOL_DEVICE, TellLeaving);
    RegisterMainMessage(WM_ZRX_TOOL, ServeToolMessage);
    SetEnvValueOpener([](HWND owner) { ShowEnvValueDialog(owner); });
    RegisterCommandRange(IDM_TOOL_FIRST, IDM_TOOL_LAST, [](HWND, UINT id, UINT, HWND) {
        std::wstring folder = ToolHostLinks().currentFolder ? ToolHostLinks().currentFolder() : std::wstring();
        RunToolCommand(id, folder.empty() ? std::nullopt : std::optional<std::wstring>(folder), std::nullopt);
    });
}

} // namespace zrx
