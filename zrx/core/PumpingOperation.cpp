/*
 * Holds back the closing of the main window while a message-pumping operation is on the stack.
 * Each PumpingOperation adds its abort function to g_running and removes it at scope end.
 * RequestMainWindowClose notes the window and calls the aborts, and the destructor that empties
 * the list posts WM_CLOSE.
 */
#include "zrx/core/PumpingOperation.h"

#include <vector>

namespace zrx {
namespace {

std::vector<std::function<void()>> g_running;  // innermost last
HWND g_deferredClose = nullptr;

} // namespace

PumpingOperation::PumpingOperation(std::function<void()> abort) { g_running.push_back(std::move(abort)); }

PumpingOperation::PumpingOperation(std::atomic<LONG>* abortFlag)
    : PumpingOperation(abortFlag ? std::function<void()>([abortFlag] { *abortFlag = 1; }) : std::function<void()>())
{
}

PumpingOperation::~PumpingOperation()
{
    // This removes the object's own entry because scoped operations end in reverse order.
    g_running.pop_back();
    if (g_running.empty() && g_deferredClose) {
        HWND window = g_deferredClose;
        g_deferredClose = nullptr;
        if (::IsWindow(window))
            ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

bool PumpingOperationRunning() { return !g_running.empty(); }
bool CloseDeferred() { return g_deferredClose != nullptr; }

void RequestMainWindowClose(HWND main)
{
    if (g_running.empty()) {
        ::DestroyWindow(main);
        return;
    }
    g_deferredClose = main;
    // Copies: an abort may end the operation and change the list.
    auto running = g_running;
    for (const auto& abort : running)
        if (abort)
            abort();
}

} // namespace zrx
