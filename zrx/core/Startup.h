#pragma once
// The program's life: startup in a fixed order, the message loop, and teardown.
#include <windows.h>

namespace zrx {

// The whole run; answers the final quit message's wParam.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);

// The status line and the scaler draw from the image lists and colours loaded by then.
void ConnectImagesAndColours();

// The message loop, routing as RouteMessage does, accelerators included.
int RunMessageLoop();

// The window a message's accelerators are translated against: the main window, for any window
// of this thread whose top-level window is not the dialog being served (panes and tool windows
// included, so Alt+? reaches the main window wherever the focus is); null otherwise.
HWND AcceleratorWindow(HWND messageWindow, HWND main, HWND servedDialog);

// The last step of startup before the threads: select the first root and open the start folder
// (the roots register this), then let a close that came meanwhile go on.
void OpenStartFolder(HWND main);

} // namespace zrx
