// Stopping the threads while one of them shows the lock diagnostic box.
#include "common/WinHandles.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace zrx {
namespace {

struct BoxSearch {
    DWORD notThread;
    HWND found;
};

BOOL CALLBACK FindForeignBox(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<BoxSearch*>(data);
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (wcscmp(name, L"QXMSGBOX") == 0 && ::GetWindowThreadProcessId(window, nullptr) != search->notThread &&
        ::IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A message box of another thread of this process; polled, as nothing signals its creation.
HWND WaitForForeignBox(DWORD timeoutMs)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    do {
        BoxSearch search{::GetCurrentThreadId(), nullptr};
        ::EnumWindows(FindForeignBox, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (::GetTickCount64() < end);
    return nullptr;
}

TEST(BackgroundThreadsGui, StopClosesALockDiagnosticOpenOnTheLoopThread)
{
    CreateLocks();  // this thread is the user interface thread
    ResetLoopEnvironment();
    UnblockBackgroundThreads();
    SetLockWaitStep(30);
    SetLockDiagnostic(nullptr);  // the real "Object Locking..." box
    LockRecord& idle = MutexSlot(LOCK_FILE_IDLE);
    ASSERT_EQ(LockObject(idle, L"FILE_SetIdle"), 0);
    LoopHooks().fileIdle.hasWork = [] { return true; };
    LoopHooks().fileIdle.step = [] { return false; };
    ASSERT_EQ(StartBackgroundThreads(), 3);

    // The loop's idle step waits for the held lock until its diagnostic box shows.
    HWND box = WaitForForeignBox(10000);
    EXPECT_NE(box, nullptr);
    UnlockObject(idle, L"FILE_SetIdle");

    // A stop that left the box to the user would wait for ever: a watchdog closes it after a
    // while, and the test fails if it had to.
    UniqueHandle stopped(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        while (::WaitForSingleObject(stopped.get(), 10000) == WAIT_TIMEOUT) {
            rescued = true;
            if (HWND open = WaitForForeignBox(0))
                ::PostMessageW(open, WM_CLOSE, 0, 0);
        }
    });
    StopBackgroundThreads();
    ::SetEvent(stopped.get());
    watchdog.join();

    EXPECT_FALSE(rescued);
    EXPECT_EQ(RunningBackgroundThreads(), 0);
    EXPECT_FALSE(box && ::IsWindow(box));
    LoopHooks().fileIdle = {};
    SetLockWaitStep(1000);
    CloseLocks();
}

} // namespace
} // namespace zrx
