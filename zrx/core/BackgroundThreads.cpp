/*
 * Starts, stops and counts three worker threads through file-scope handles, with one stop flag
 * each. An empty handle means not started: starting fills only the empty ones, and stopping raises
 * the flag, waits for the thread to end and empties the handle so that it can be started again. A
 * registered body or starter takes the place of the built-in loop or CreateThread.
 */
#include "zrx/core/BackgroundThreads.h"

#include "common/WinHandles.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"

#include <new>

namespace zrx {
namespace {

FileUpdateBody g_fileUpdateBody;
MonitorBody g_monitorBody;
std::atomic<LONG> g_fileUpdateStop{0};
std::atomic<LONG> g_monitorStop{0};

UniqueHandle g_mainLoopThread;
UniqueHandle g_fileUpdateThread;
UniqueHandle g_monitorThread;
std::vector<BYTE> g_monitorBuffer;
bool g_blocked = false;
ThreadStarter g_starter;

// How often a stop looks again for a diagnostic box that opened after it began.
constexpr DWORD kStopCheckMs = 100;

DWORD WINAPI FileUpdateThread(void*)
{
    if (g_fileUpdateBody) {
        g_fileUpdateBody(g_fileUpdateStop);
        return 0;
    }
    for (;;) {
        if (g_fileUpdateStop.exchange(0))
            return 0;
        WaitRecord wait;
        LockObject(EventSlot(EVENT_LOOP), L"UPDATE_FileThreadBuffer", &wait, INFINITE);
        // Nothing is queued without change monitoring: stay asleep until the next wake-up.
        if (!g_fileUpdateStop.load())
            ResetLoopEvent();
    }
}

DWORD WINAPI MonitorThread(void*)
{
    if (g_monitorBody) {
        g_monitorBody(g_monitorStop, g_monitorBuffer);
        return 0;
    }
    for (;;) {
        if (g_monitorStop.exchange(0))
            return 0;
        ::Sleep(20);
    }
}

UniqueHandle Start(const wchar_t* name, LPTHREAD_START_ROUTINE body)
{
    if (g_starter)
        return UniqueHandle(g_starter(name, body));
    DWORD id = 0;
    return UniqueHandle(::CreateThread(nullptr, 0, body, nullptr, 0, &id));
}

void Stop(UniqueHandle& thread, std::atomic<LONG>& flag, bool wakeLoopEvent)
{
    if (!thread)
        return;
    // The flag goes up before the event. Were the event set first, the thread could wake, find the
    // flag still 0, reset the event and sleep again, and the wait below would not end.
    flag = 1;
    if (wakeLoopEvent)
        SetLoopEvent();
    // A thread inside the diagnostic box would wait there for the user: the box goes.
    while (WaitServingSentMessages(thread.get(), kStopCheckMs) == WAIT_TIMEOUT)
        CloseLockDiagnostics();
    thread.reset();
}

} // namespace

void SetFileUpdateBody(FileUpdateBody body) { g_fileUpdateBody = std::move(body); }
void SetThreadStarter(ThreadStarter starter) { g_starter = std::move(starter); }
void SetMonitorBody(MonitorBody body) { g_monitorBody = std::move(body); }

std::atomic<LONG>& FileUpdateStopFlag() { return g_fileUpdateStop; }
std::atomic<LONG>& MonitorStopFlag() { return g_monitorStop; }

void BlockBackgroundThreads() { g_blocked = true; }
void UnblockBackgroundThreads() { g_blocked = false; }

int StartBackgroundThreads()
{
    if (g_blocked)
        return 0;
    if (!LoopEnvironment().now)
        ResetLoopEnvironment();
    int started = 0;
    // A thread that had already ended when it was stopped leaves its flag at 1, and a new one
    // would return at once on it.
    MainLoopStopFlag() = 0;
    g_fileUpdateStop = 0;
    g_monitorStop = 0;
    // A failed creation leaves the handle empty and uncounted, so a later call tries that thread
    // again.
    if (!g_mainLoopThread && (g_mainLoopThread = Start(L"ZRX_MainThreadLoop", ZRX_MainThreadLoop)))
        ++started;
    if (!g_fileUpdateThread && (g_fileUpdateThread = Start(L"UPDATE_FileThreadBuffer", FileUpdateThread)))
        ++started;
    if (!g_monitorThread) {
        bool buffer = true;
        try {
            g_monitorBuffer.assign(kMonitorBufferBytes, 0);
        } catch (const std::bad_alloc&) {
            buffer = false;
        }
        if (buffer && (g_monitorThread = Start(L"Monitor", MonitorThread)))
            ++started;
    }
    return started;
}

void StopBackgroundThreads()
{
    HoldLockDiagnostics(true);
    CloseLockDiagnostics();
    Stop(g_fileUpdateThread, g_fileUpdateStop, true);
    Stop(g_monitorThread, g_monitorStop, false);
    // Only after the monitoring thread has ended, since its body works on this buffer by
    // reference; the swap gives back the memory, which clear() would keep.
    std::vector<BYTE>().swap(g_monitorBuffer);
    Stop(g_mainLoopThread, MainLoopStopFlag(), false);
    HoldLockDiagnostics(false);
}

int RunningBackgroundThreads()
{
    int running = 0;
    // A thread that ended by itself still has its handle; the zero wait tells it apart, since only
    // a live thread times out.
    for (UniqueHandle* thread : {&g_mainLoopThread, &g_fileUpdateThread, &g_monitorThread})
        if (*thread && ::WaitForSingleObject(thread->get(), 0) == WAIT_TIMEOUT)
            ++running;
    return running;
}

} // namespace zrx
