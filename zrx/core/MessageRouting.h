#pragma once
// How the program routes a message, in its loop and in the pumps of long operations: the current
// modeless dialog first (and a job's own dialog, current or not: a message box may have taken the
// activation), no mouse input for other windows while a file job runs, accelerators in the loop
// only, then translate and dispatch.
#include <windows.h>

namespace zrx {

void RouteMessage(MSG& message, HWND ownDialog = nullptr, bool accelerators = false);

// Dispatches what is waiting, routed as above. Answers false when a quit came up: it is posted
// again, with its exit code, for the message loop to end on.
bool PumpRoutedMessages(HWND ownDialog = nullptr);
// The same, for operations without a dialog of their own.
void PumpMessages();

// While a file job runs (its dialog shown or not yet), only the modeless dialogs take mouse input.
bool MouseInputHeld();

} // namespace zrx
