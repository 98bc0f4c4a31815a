#pragma once
// The three long-lived worker threads: the main loop, the file update thread and the monitoring
// thread. Their bodies beyond the main loop come with change monitoring, which registers them here.
#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

namespace zrx {

constexpr size_t kMonitorBufferBytes = 8192;

// A thread body: runs until it sees its stop flag at the top of its loop (then clears it and returns).
using FileUpdateBody = std::function<void(std::atomic<LONG>& stop)>;
using MonitorBody = std::function<void(std::atomic<LONG>& stop, std::vector<BYTE>& buffer)>;

// Registered before the threads start. Without registration the threads only wait for their
// stop flag: the file update thread on "LoopEvent", the monitoring thread in short sleeps.
void SetFileUpdateBody(FileUpdateBody body);
void SetMonitorBody(MonitorBody body);

// How a thread is created, by its body's name ("ZRX_MainThreadLoop", "UPDATE_FileThreadBuffer",
// "Monitor"); tests see the order through it. Null: CreateThread.
using ThreadStarter = std::function<HANDLE(const wchar_t* name, LPTHREAD_START_ROUTINE body)>;
void SetThreadStarter(ThreadStarter starter);

// Started in this order: main loop, file update, monitoring (only when its buffer exists).
// Returns the number of threads started.
int StartBackgroundThreads();
// Stops the file update, monitoring and main loop threads in this order, serving messages that
// other threads send to this one while it waits. A lock diagnostic box open on one of them is
// closed, and no new one opens, until the stop is done.
void StopBackgroundThreads();
int RunningBackgroundThreads();
// Once the main window is gone no thread may start again (startup may still try after an early close).
void BlockBackgroundThreads();
void UnblockBackgroundThreads();

std::atomic<LONG>& FileUpdateStopFlag();
std::atomic<LONG>& MonitorStopFlag();

} // namespace zrx
