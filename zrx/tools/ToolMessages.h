#pragma once
// The tool message (WM_USER+99) that tool DLLs send to the main window.
#include <windows.h>

namespace zrx {

// Carries out sub-code `code`; -1 for unknown ones.
LRESULT HandleToolMessage(WPARAM code, LPARAM lParam);

// The main window's handler: serves only a message that the user interface thread sent itself
// (the tools run there); one posted, or sent from another thread or process, gets -1 and its
// lParam is never read.
LRESULT ServeToolMessage(HWND main, WPARAM code, LPARAM lParam);

// Posted tool messages are turned into WM_NULL as any message loop of this thread takes them, so
// no loop (the program's, a dialog's, a tool's own) hands one to the main window. For the
// calling thread; installed once.
void GuardToolMessages();

} // namespace zrx
