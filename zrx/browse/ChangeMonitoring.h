#pragma once
// Registers change monitoring at startup: the thread bodies, the main loop's overlay and gauge
// hooks, the two main window messages (changes handed over, overlay refresh due), the links the
// other browsing features call and the shutdown hook.
namespace zrx {

void RegisterChangeMonitoring();

// Shutdown and leaving all roots: stop watching (the pending read is cancelled at once) and drop
// the queued changes.
void StopMonitoring();

} // namespace zrx
