#include "zrx/tools/Tools.h"

#include "common/ToolInterface.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/browse/Roots.h"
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

void RegisterTools()
{
    // Tool DLLs find their dependencies beside themselves, never in the current folder.
    ::SetDllDirectoryW(L"");
    GuardToolMessages();

    MainWindowHooks& hooks = WindowHooks();
    hooks.keyDown = [](HWND, WPARAM key, LPARAM) { return DispatchShortcutKey(static_cast<UINT>(key)) != 0; };
    hooks.pollTools = [](HWND) { PollTools(); };
    hooks.freeOnDestroy.Add([] { UnloadTools(false); });
    RootLeaving().Add([](int index) { NotifyToolsDeviceRemoval(Root(index).path); });
    RegisterMainMessage(WM_ZRX_TOOL, ServeToolMessage);
    SetEnvValueOpener([](HWND owner) { ShowEnvValueDialog(owner); });
    RegisterCommandRange(IDM_TOOL_FIRST, IDM_TOOL_LAST, [](HWND, UINT id, UINT, HWND) {
        std::wstring folder = ToolHostLinks().currentFolder ? ToolHostLinks().currentFolder() : std::wstring();
        RunToolCommand(id, folder.empty() ? std::nullopt : std::optional<std::wstring>(folder), std::nullopt);
    });
}

} // namespace zrx
