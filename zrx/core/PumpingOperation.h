#pragma once
// Long operations on the user interface thread pump messages between their steps, so the main
// window may be asked to close while one runs. Destroying it then would free what the operation
// still uses: the close waits until the operation has returned.
#include <windows.h>

#include <atomic>
#include <functional>

namespace zrx {

// Marks a pumping operation for its scope; `abort` asks it to stop early.
class PumpingOperation {
public:
    explicit PumpingOperation(std::function<void()> abort = {});
    explicit PumpingOperation(std::atomic<LONG>* abortFlag);
    PumpingOperation(const PumpingOperation&) = delete;
    PumpingOperation& operator=(const PumpingOperation&) = delete;
    // The outermost one posts the deferred close.
    ~PumpingOperation();
};

bool PumpingOperationRunning();
bool CloseDeferred();

// Close, Exit: destroys the window now, or sets the abort flags of the running operations and
// closes again once the outermost one returns.
void RequestMainWindowClose(HWND main);

} // namespace zrx
