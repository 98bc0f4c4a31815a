/*
 * Starts and stops the real background threads and checks how many run, in which order they end
 * and how long a stop takes. The fixture creates the locks before a test and, afterwards, ends the
 * threads before it closes those locks. Tests put in their own bodies for the file update and
 * monitoring threads; such a body has to poll its stop flag and return, because
 * StopBackgroundThreads waits for it. The bodies write to variables of the test, which reads the
 * results after the stop.
 */
#include "zrx/core/BackgroundThreads.h"

#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

class BackgroundThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        ResetLoopEnvironment();
    }
    void TearDown() override
    {
        // Tests have often stopped the threads themselves, so this second stop has to cope with
        // none running.
        StopBackgroundThreads();
        SetFileUpdateBody(nullptr);
        SetMonitorBody(nullptr);
        CloseLocks();
    }
};

TEST_F(BackgroundThreadsTest, StartsThreeAndStopsThemQuickly)
{
    EXPECT_EQ(StartBackgroundThreads(), 3);
    ::Sleep(100);
    EXPECT_EQ(RunningBackgroundThreads(), 3);
    ULONGLONG start = ::GetTickCount64();
    StopBackgroundThreads();
    EXPECT_LT(::GetTickCount64() - start, 1000u);
    EXPECT_EQ(RunningBackgroundThreads(), 0);
    // A stopped thread left no label behind on "LoopEvent" or any lock.
    EXPECT_TRUE(OwnerLabels(EventSlot(EVENT_LOOP)).empty());
}

TEST_F(BackgroundThreadsTest, StopServesAThreadThatIsSendingToUs)
{
    // The file update thread sends this thread a message right when the stop begins; a stop that
    // did not serve sent messages would wait forever.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::atomic<bool> running{false};
    // Reading the flag with exchange(0) also clears it, so the body must return the first time it
    // sees a request; a second look would find 0.
    SetFileUpdateBody([&](std::atomic<LONG>& stop) {
        for (;;) {
            if (stop.exchange(0))
                return;
            running = true;
            ::SendMessageW(window, WM_NULL, 0, 0);
        }
    });
    StartBackgroundThreads();
    // Waits until the sender is in its loop. Sleep serves no sent messages, so the thread stays
    // blocked in SendMessageW until the stop lets this thread answer it.
    while (!running)
        ::Sleep(1);
    StopBackgroundThreads();
    EXPECT_EQ(RunningBackgroundThreads(), 0);
    ::DestroyWindow(window);
}

TEST_F(BackgroundThreadsTest, MonitorGetsItsBufferAndStopsInOrder)
{
    // The vector has no lock: the two push_back calls stay apart because the monitoring thread is
    // asked to stop after the file update thread has ended.
    std::vector<int> ended;
    size_t bufferSize = 0;
    SetFileUpdateBody([&](std::atomic<LONG>& stop) {
        while (!stop.exchange(0))
            ::Sleep(5);
        ended.push_back(1);
    });
    SetMonitorBody([&](std::atomic<LONG>& stop, std::vector<BYTE>& buffer) {
        bufferSize = buffer.size();
        while (!stop.exchange(0))
            ::Sleep(5);
        ended.push_back(2);
    });
    EXPECT_EQ(StartBackgroundThreads(), 3);
    ::Sleep(50);
    StopBackgroundThreads();
    EXPECT_EQ(bufferSize, kMonitorBufferBytes);
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
}

TEST_F(BackgroundThreadsTest, StartOrderAndTheLoopStopsLast)
{
    std::vector<std::wstring> started;
    // Records the name and then really creates the thread, so the counts and the stop below still
    // work on live threads.
    SetThreadStarter([&](const wchar_t* name, LPTHREAD_START_ROUTINE body) {
        started.push_back(name);
        DWORD id = 0;
        return ::CreateThread(nullptr, 0, body, nullptr, 0, &id);
    });
    // One counter orders what the three threads do.
    std::atomic<int> clock{0}, fileEnd{0}, monitorEnd{0}, loopLast{0};
    // The loop takes a new clock number at each time query, so loopLast ends as the number of its
    // last query. With fileEnd 40 and monitorEnd 42, a later query leaves at least 43.
    LoopEnvironment().now = [&] {
        loopLast = ++clock;
        return static_cast<uint64_t>(::GetTickCount64());
    };
    SetFileUpdateBody([&](std::atomic<LONG>& stop) {
        while (!stop.exchange(0))
            ::Sleep(5);
        fileEnd = ++clock;
    });
    SetMonitorBody([&](std::atomic<LONG>& stop, std::vector<BYTE>&) {
        while (!stop.exchange(0))
            ::Sleep(5);
        monitorEnd = ++clock;
    });
    ASSERT_EQ(StartBackgroundThreads(), 3);
    EXPECT_EQ(started, (std::vector<std::wstring>{L"ZRX_MainThreadLoop", L"UPDATE_FileThreadBuffer", L"Monitor"}));
    StopBackgroundThreads();
    SetThreadStarter(nullptr);
    // The time hook refers to locals of this test, so it has to go before they do, and after the
    // loop thread that calls it has ended.
    ResetLoopEnvironment();
    EXPECT_GT(fileEnd.load(), 0);
    EXPECT_GT(monitorEnd.load(), fileEnd.load());
    // The loop still took the time after the monitoring thread had ended: it was stopped last.
    EXPECT_GT(loopLast.load(), monitorEnd.load());
    EXPECT_EQ(RunningBackgroundThreads(), 0);
}

} // namespace
} // namespace zrx
