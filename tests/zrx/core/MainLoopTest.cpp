/*
 * Checks the loop's helpers, single loop turns on a simulated clock, and the real loop thread.
 * TurnTest fills an environment and a set of hooks with lambdas over its own fields and passes
 * them to RunMainLoopTurn, so time moves only when the loop sleeps or a step adds to the clock,
 * and expected times are exact. PaneTurnTest adds a registered list pane to that. The thread tests
 * run ZRX_MainThreadLoop in real time and end it through the stop flag; the last one also changes
 * process-wide hooks and lock settings and puts them back.
 */
#include "zrx/core/App.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/Panes.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

namespace zrx {
namespace {

// The loop thread reads the busy window while the user interface thread sets it.
TEST(BusyWindowTest, TheHandleTheLoopReadsIsAtomic)
{
    // decltype of a member access gives the declared type, so a plain HWND here would stop the
    // build instead of leaving a race that a test run might not show.
    static_assert(std::is_same_v<decltype(App().busyWindow), std::atomic<HWND>>);
    EXPECT_TRUE(App().busyWindow.is_lock_free());
}

TEST(CountdownTest, RunsOutWhenNotAboveTheStep)
{
    // The last case needs the step compared in 64 bits: 0x100000000 cut to 32 bits would be 0, and
    // the countdown of 7 would seem untouched.
    const struct { uint32_t countdown; uint64_t dt; bool runsOut; uint32_t left; } cases[] = {
        {1500, 100, false, 1400}, {101, 100, false, 1}, {100, 100, true, 0},
        {50, 100, true, 0},       {1, 0, false, 1},     {7, 0x100000000ull, true, 0},
    };
    for (const auto& c : cases) {
        uint32_t countdown = c.countdown;
        EXPECT_EQ(CountdownRunsOut(countdown, c.dt), c.runsOut) << c.countdown << " " << c.dt;
        EXPECT_EQ(countdown, c.left);
    }
}

struct Entry {
    uint32_t countdown;
    int id;
};

TEST(CountdownTest, DueEntriesLeaveTheQueueFromLastToFirst)
{
    // With a step of 100, c (100) and a (50) are due, while b drops from 300 to 200. The walk
    // starts at the back, so id 3 comes out before id 1.
    Entry a{50, 1}, b{300, 2}, c{100, 3};
    std::vector<Entry*> queue{&a, &b, &c};
    std::vector<LPARAM> due;
    TakeDueEntries(queue, 100, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(reinterpret_cast<Entry*>(due[0])->id, 3);
    EXPECT_EQ(reinterpret_cast<Entry*>(due[1])->id, 1);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->countdown, 200u);
}

TEST(TurnPeriodTest, ActiveAndEnabledOnly)
{
    EXPECT_EQ(TurnPeriod(true, true), 100u);
    EXPECT_EQ(TurnPeriod(true, false), 200u);
    EXPECT_EQ(TurnPeriod(false, true), 200u);
}

// A clock that only moves when the loop sleeps or a step spends time.
class TurnTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        env.now = [this] { return clock; };
        // Each requested sleep is recorded and moves the clock, so the list shows the loop's
        // pacing without real waiting.
        env.sleep = [this](DWORD ms) {
            sleeps.push_back(ms);
            clock += ms;
        };
        env.mainWindow = [] { return HWND(nullptr); };
        env.mainEnabled = [this] { return enabled; };
        env.mainActive = [this] { return active; };
        env.scalerDragging = [] { return false; };
        env.busyWindowExists = [this] { return busy; };
        env.sendOverlayDue = [this](HWND, LPARAM entry) {
            // The loop no longer holds the queue lock when it sends.
            EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_OVERLAY_UPDATE)).empty());
            sent.push_back({reinterpret_cast<Entry*>(entry)->id, clock});
        };
        hooks.overlayTakeDue = [this](uint64_t dt, std::vector<LPARAM>& due) {
            // The loop must call this hook with the queue lock held, its own label being the
            // oldest on the list.
            EXPECT_EQ(OwnerLabels(MutexSlot(LOCK_OVERLAY_UPDATE)).front(), L"ZRX_MainThreadLoop");
            TakeDueEntries(queue, dt, due);
        };
        hooks.overlayHasEntries = [this] { return !queue.empty(); };
    }
    void TearDown() override { CloseLocks(); }

    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
            RunMainLoopTurn(state, env, hooks);
    }

    uint64_t clock = 10000;
    bool enabled = true, active = true, busy = false;
    std::vector<DWORD> sleeps;
    std::vector<std::pair<int, uint64_t>> sent;
    std::vector<Entry*> queue;
    MainLoopEnvironment env;
    MainLoopHooks hooks;
    // Equal to the starting clock, so the first turn sees 0 ms elapsed; the turn counts in the
    // tests below depend on it.
    MainLoopState state{10000};
};

TEST_F(TurnTest, WithoutIdleWorkATurnSleepsTheRestOfItsPeriod)
{
    Turns(1);
    EXPECT_EQ(sleeps, (std::vector<DWORD>{100, 0}));
    active = false;
    sleeps.clear();
    Turns(1);
    EXPECT_EQ(sleeps, (std::vector<DWORD>{200, 0}));
}

TEST_F(TurnTest, IdleStepsRepeatUntilThePeriodHasPassed)
{
    int steps = 0;
    hooks.fileIdle.hasWork = [] { return true; };
    hooks.fileIdle.step = [&] {
        ++steps;
        // Steps end at 30, 60, 90 and 120 ms. At 90 the period of 100 is not over, so a fourth
        // step still starts.
        clock += 30;
        EXPECT_EQ(OwnerLabels(MutexSlot(LOCK_FILE_IDLE)).front(), L"FILE_Idle");
        return true;
    };
    Turns(1);
    EXPECT_EQ(steps, 4);  // 120 ms: one step past the period at most
    EXPECT_EQ(sleeps, (std::vector<DWORD>{0, 0, 0, 0}));
    EXPECT_TRUE(GaugeActivityBits() & GAUGE_FILE_IDLE);
    EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_FILE_IDLE)).empty());
}

TEST_F(TurnTest, FinishedIdleWorkSleepsTheRest)
{
    hooks.folderIdle[0].hasWork = [] { return true; };
    hooks.folderIdle[0].step = [&] {
        clock += 30;
        return false;  // nothing left to do
    };
    // One step uses 30 of the 100 ms and reports no more work, which leaves 70 to sleep.
    Turns(1);
    EXPECT_EQ(sleeps, (std::vector<DWORD>{70, 0}));
}

TEST_F(TurnTest, OverlayEntryIsSentAfterItsCountdownNotEarlier)
{
    Entry entry{1500, 7};
    queue.push_back(&entry);
    const uint64_t start = clock;
    // Turn n starts (n - 1) * 100 ms after the first, so fifteen turns take off 1400 and leave
    // 100. The sixteenth uses that up and sends at exactly 1500.
    Turns(15);  // the first turn has dt 0
    EXPECT_TRUE(sent.empty());
    Turns(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second - start, 1500u);
    EXPECT_TRUE(queue.empty());
}

TEST_F(TurnTest, InactiveWindowFiresOnTwoHundredMillisecondTurns)
{
    active = false;
    Entry entry{1500, 7};
    queue.push_back(&entry);
    const uint64_t start = clock;
    // Countdowns move once a turn: eight turns take off 1400 and leave 100, and the ninth comes
    // 200 ms later, so the entry goes out at 1600 rather than 1500.
    Turns(8);
    EXPECT_TRUE(sent.empty());
    Turns(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second - start, 1600u);
}

TEST_F(TurnTest, BusyWindowStopsCountdownsButNotIdleWork)
{
    busy = true;
    Entry entry{100, 1};
    queue.push_back(&entry);
    int steps = 0;
    hooks.fileIdle.hasWork = [] { return true; };
    hooks.fileIdle.step = [&] {
        ++steps;
        clock += 50;
        return true;
    };
    // The idle steps move the clock on, yet the entry keeps its full 100 while the window is busy.
    Turns(3);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(entry.countdown, 100u);
    EXPECT_GT(steps, 0);
    busy = false;
    Turns(1);
    EXPECT_EQ(sent.size(), 1u);
}

// A registered list pane: a message-only window stands for the list view.
class PaneTurnTest : public TurnTest {
protected:
    void SetUp() override
    {
        TurnTest::SetUp();
        list = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        PaneRecord record;
        record.turn = [this](const PaneTurn& turn) { elapsed.push_back(turn.elapsed); };
        ASSERT_TRUE(RegisterPane(PaneSlot::List, std::move(record)));
        SetPaneWindows(PaneSlot::List, list, list);
        hooks.clickCountdownExpired = [this](int index) { fired.push_back(index); };
    }
    void TearDown() override
    {
        // A slot refuses a second record until it is cleared, so without this the next test's
        // SetUp would fail. The record's callback also points into this fixture.
        ClearPane(PaneSlot::List);
        ::DestroyWindow(list);
        TurnTest::TearDown();
    }
    HWND list = nullptr;
    std::vector<int> fired;
    std::vector<uint64_t> elapsed;
};

TEST_F(PaneTurnTest, ClickCountdownFiresOnceWithItsIndex)
{
    StartClickCountdown(250, 12);
    Turns(3);  // dt 0, 100, 100: 50 left
    EXPECT_TRUE(fired.empty());
    // The fourth turn has 100 ms against the 50 left, so it fires. The three turns after it show
    // that the countdown does not rearm.
    Turns(1);
    EXPECT_EQ(fired, std::vector<int>{12});
    Turns(3);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(PaneTurnTest, CancelledClickCountdownNeverFires)
{
    // Cancelled while running, and cancelled before the loop took it.
    StartClickCountdown(250, 3);
    // These turns have dt 0 and 100, so 150 of the 250 is left when the cancel comes.
    Turns(2);
    CancelClickCountdown();
    Turns(5);
    StartClickCountdown(150, 4);
    // No turn runs between start and cancel, so the loop never sees this countdown running.
    CancelClickCountdown();
    Turns(5);
    EXPECT_TRUE(fired.empty());
    // A countdown armed after a cancel still runs.
    StartClickCountdown(150, 5);
    Turns(3);
    EXPECT_EQ(fired, std::vector<int>{5});
}

TEST_F(PaneTurnTest, PaneTurnGetsTheElapsedTimeOfTheLoopClock)
{
    Turns(3);
    active = false;
    Turns(2);
    // A turn reports the length of the one before it: the fourth is already inactive but still
    // gets the third's 100 ms, and 200 first shows in the fifth.
    EXPECT_EQ(elapsed, (std::vector<uint64_t>{0, 100, 100, 100, 200}));
}

TEST(PaneRegistryTest, ASlotIsRegisteredOnce)
{
    EXPECT_TRUE(RegisterPane(PaneSlot::Folder, {}));
    EXPECT_FALSE(RegisterPane(PaneSlot::Folder, {}));
    ClearPane(PaneSlot::Folder);
    EXPECT_TRUE(RegisterPane(PaneSlot::Folder, {}));
    ClearPane(PaneSlot::Folder);
}

TEST(MainLoopThreadTest, StopFlagEndsTheThreadAndIsCleared)
{
    ResetLoopEnvironment();
    MainLoopStopFlag() = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, ZRX_MainThreadLoop, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ::Sleep(50);
    MainLoopStopFlag() = 1;
    EXPECT_EQ(::WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    // The thread puts the flag back to 0 as it ends, so an old stop request does not reach a later
    // run.
    EXPECT_EQ(MainLoopStopFlag().load(), 0);
    ::CloseHandle(thread);
}

TEST(MainLoopThreadTest, IdleStepWaitingForAHeldLockShowsTheDiagnosticOnce)
{
    CreateLocks();
    constexpr DWORD kStep = 200;
    SetLockWaitStep(kStep);
    std::atomic<int> shown{0};
    std::wstring name, label;
    SetLockDiagnostic([&](const wchar_t* n, const wchar_t* l) {
        name = n;
        label = l;
        // Counted after both strings are stored. They are not atomic, so the test reads them only
        // once the thread has ended.
        ++shown;
    });
    std::atomic<int> steps{0};
    LoopHooks().fileIdle.hasWork = [] { return true; };
    LoopHooks().fileIdle.step = [&] {
        ++steps;
        return false;
    };
    ResetLoopEnvironment();
    MainLoopStopFlag() = 0;
    // This thread stands for the user interface thread holding "FileIdle" for four and a half
    // steps from when the loop starts waiting (its label shows up), however late the thread starts.
    LockObject(MutexSlot(LOCK_FILE_IDLE), L"FILE_SetIdle");
    HANDLE thread = ::CreateThread(nullptr, 0, ZRX_MainThreadLoop, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ULONGLONG deadline = ::GetTickCount64() + 10000;
    // Two labels are the holder's and the waiting loop's. The deadline keeps a loop that never
    // arrives from hanging the test.
    while (OwnerLabels(MutexSlot(LOCK_FILE_IDLE)).size() < 2 && ::GetTickCount64() < deadline)
        ::Sleep(1);
    ::Sleep(kStep * 4 + kStep / 2);  // the diagnostic comes after three steps, the next one would after six
    EXPECT_EQ(steps.load(), 0);
    UnlockObject(MutexSlot(LOCK_FILE_IDLE), L"FILE_SetIdle");
    ::Sleep(250);
    // The 250 ms before this let the loop obtain the released lock and run its step before it is
    // told to stop.
    MainLoopStopFlag() = 1;
    EXPECT_EQ(::WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    ::CloseHandle(thread);
    EXPECT_EQ(shown.load(), 1);
    EXPECT_EQ(name, L"FileIdle");
    EXPECT_EQ(label, L"FILE_Idle");
    EXPECT_GT(steps.load(), 0);
    // The step and the diagnostic capture locals of this test, so they are removed after the
    // thread has ended and before those locals go away.
    LoopHooks().fileIdle = {};
    SetLockDiagnostic(nullptr);
    SetLockWaitStep(1000);
    CloseLocks();
}

} // namespace
} // namespace zrx
