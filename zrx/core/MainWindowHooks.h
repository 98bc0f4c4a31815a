#pragma once
// What the main window hands on to features that register for it. A hook left empty means the
// feature does not exist yet and the message gets its plain default.
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

namespace zrx {

using MessageHandler = std::function<LRESULT(HWND main, WPARAM wParam, LPARAM lParam)>;

struct MainWindowHooks {
    // Messages of other features: 1034 list request, 1035 shell media notification, 1037 overlay
    // refresh, 1038 copy continuation, 1123 tool message.
    std::map<UINT, MessageHandler> messages;
    std::function<void(HWND rebar)> buildBands;                 // bands of the bars
    std::function<bool(HWND main, WPARAM key, LPARAM flags)> keyDown;  // true when handled
    std::function<void(HWND main)> pollTools;                   // timer 1000
    std::function<void()> refreshNetworkDrives;                 // device change
    std::function<void(WPARAM event, LPARAM data)> deviceChanged;
    std::function<void()> clipboardChanged;                     // clipboard marks
    std::function<void()> stopMonitoring;                       // first step of destroy
    std::function<void(HWND main)> openStartFolder;             // startup: select the first root, open the start folder
    std::vector<std::function<void()>> freeOnDestroy;           // models, roots, image lists, tools
};

MainWindowHooks& WindowHooks();

} // namespace zrx
