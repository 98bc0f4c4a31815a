#pragma once
// The main window of one instance: class "ZRXCLASS%d".
#include <windows.h>

#include <string>

#include "zrx/core/Placement.h"

namespace zrx {

bool RegisterMainWindowClass(HINSTANCE instance, const std::wstring& className);
// Creates the window (not yet shown); null on failure.
HWND CreateMainWindow(HINSTANCE instance, const std::wstring& className, const std::wstring& title,
                      const WindowPlacementValues& placement);

// While startup runs the window paints the startup screen instead of its panes.
bool MainWindowShowsStartupScreen();
// The end of startup: panes, bars and menu become visible.
void ShowMainWindowContents(HWND window);
// A close during startup waits until the start folder is open; this is where it may go on.
void EndStartupCloseDeferral();
// Writes what a close writes: the view values to the global file and, unless the window is
// maximised or minimised, its placement to the instance file.
void SaveMainWindowState(HWND window);
// Menu 1000, loaded and translated when the window was created, is attached at the end of startup.
void AttachMainMenu(HWND window);

// Menu 1000, also before it is attached (the tool list fills its Tool menu at startup); null without one.
HMENU MainMenu();

// The children, null when missing.
HWND MainStatusBar();
HWND MainPaneContainer();
HWND MainRebar();

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zrx
