#pragma once
// What the main window hands on to features that register for it. A hook left empty means the
// feature does not exist yet and the message gets its plain default. Every hook runs on the user
// interface thread. Hooks that more than one feature needs are lists.
#include <windows.h>

#include <functional>
#include <map>

#include "zrx/core/HookList.h"
#include "zrx/core/MessageRouter.h"

namespace zrx {

using MessageHandler = std::function<LRESULT(HWND main, WPARAM wParam, LPARAM lParam)>;

struct MainWindowHooks {
    HookList<void(HWND rebar)> buildBands;                      // the bars add their bands
    std::function<bool(HWND main, WPARAM key, LPARAM flags)> keyDown;  // true when handled
    std::function<void(HWND main)> pollTools;                   // timer 1000
    std::function<void()> refreshNetworkDrives;                 // device change, before deviceChanged
    HookList<void(WPARAM event, LPARAM data)> deviceChanged;    // arrival and removal
    HookList<void()> clipboardChanged;                          // clipboard marks
    std::function<void()> stopMonitoring;                       // first step of destroy
    std::function<void(HWND main)> openStartFolder;             // startup: select the first root, open the start folder
    HookList<void()> freeOnDestroy;                             // models, roots, image lists, tools
};

MainWindowHooks& WindowHooks();

// Messages of other features at WM_USER and above (1034 list request, 1035 shell media
// notification, 1037 overlay refresh, 1038 copy continuation, 1123 tool message): one handler
// per message; a second registration is refused (false).
bool RegisterMainMessage(UINT message, MessageHandler handler);
void UnregisterMainMessage(UINT message);

// Notifications, commands and owner drawing that the rebar passes up from the bars inside its
// bands (tool bars, the path box, the root bars) reach the bar that owns their window.
ChildMessageRouter& BarMessages();

} // namespace zrx
