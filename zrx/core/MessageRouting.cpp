/*
 * Decides who gets a message taken from the queue, both for the main loop and for operations that
 * pump while they work. RouteMessage tries the dialogs first, then drops mouse input while
 * MouseInputHeld is true, so dialogs keep their mouse. PumpRoutedMessages empties the queue
 * through it.
 */
#include "zrx/core/MessageRouting.h"

#include "common/Dialog.h"
#include "zrx/core/App.h"
#include "zrx/core/Startup.h"

namespace zrx {
namespace {

// Covers client-area mouse messages only; WM_NCMOUSEMOVE at 0xA0, for instance, lies below the
// range and passes.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= 0x20E; }

} // namespace

bool MouseInputHeld() { return App().busyWindow.load() != nullptr || App().fileJobRunning.load(); }

void RouteMessage(MSG& message, HWND ownDialog, bool accelerators)
{
    HWND dialog = CurrentModelessDialog();
    if (dialog && ::IsDialogMessageW(dialog, &message))
        return;
    // Skipped when both are the same dialog, which has already been asked.
    if (ownDialog && ownDialog != dialog && ::IsWindow(ownDialog) &&
        (message.hwnd == ownDialog || ::IsChild(ownDialog, message.hwnd)) && ::IsDialogMessageW(ownDialog, &message))
        return;
    if (MouseInputHeld() && IsMouseMessage(message.message))
        return;
    if (accelerators && App().accelerators) {
        HWND target = AcceleratorWindow(message.hwnd, App().mainWindow, dialog);
        if (target && ::TranslateAcceleratorW(target, App().accelerators, &message))
            return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

bool PumpRoutedMessages(HWND ownDialog)
{
    // Removed, never only looked at: a quit can come up between a look and a removal.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        RouteMessage(message, ownDialog);
    }
    return true;
}

void PumpMessages() { PumpRoutedMessages(); }

} // namespace zrx
