#include "zrx/core/Locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zrx {
namespace {

class LocksTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        SetLockWaitStep(40);
        SetLockDiagnostic([this](const wchar_t* name, const wchar_t* label) {
            ++diagnostics;
            lastName = name;
            lastLabel = label ? label : L"";
        });
    }
    void TearDown() override
    {
        SetLockDiagnostic(nullptr);
        SetLockWaitStep(1000);
        CloseLocks();
    }
    std::atomic<int> diagnostics{0};
    std::wstring lastName, lastLabel;
};

TEST_F(LocksTest, TablesHoldEveryLockName)
{
    EXPECT_STREQ(EventSlot(EVENT_LOOP).name, L"LoopEvent");
    const struct { int slot; const wchar_t* name; } expected[] = {
        {0, L"FileSetup"}, {1, L"FolderSetup"}, {2, L"DelayUpdate"}, {3, L"FileIdle"},
        {4, L"FolderIdle0"}, {5, L"FolderIdle1"}, {6, L"OverlayUpdate"}, {8, L"MonBuffer"},
    };
    for (const auto& e : expected) {
        EXPECT_STREQ(MutexSlot(e.slot).name, e.name);
        EXPECT_NE(MutexSlot(e.slot).handle, nullptr);
    }
    for (int empty : {7, 9, 15}) {
        EXPECT_EQ(MutexSlot(empty).handle, nullptr);
        EXPECT_EQ(MutexSlot(empty).name[0], 0);
    }
}

TEST_F(LocksTest, LabelsListHoldersOldestFirstAndUnlockChecksTheFirst)
{
    LockRecord& lock = MutexSlot(LOCK_FILE_IDLE);
    WaitRecord wait;
    EXPECT_EQ(LockObject(lock, L"FILE_SetIdle", &wait, 5000), 0);
    EXPECT_STREQ(wait.label, L"FILE_SetIdle");
    EXPECT_EQ(wait.timeout, 5000u);
    EXPECT_EQ(LockObject(lock, L"FILE_Idle"), 0);  // same thread: the mutex nests
    EXPECT_EQ(OwnerLabels(lock), (std::list<std::wstring>{L"FILE_SetIdle", L"FILE_Idle"}));

    EXPECT_EQ(UnlockObject(lock, L"FILE_Idle"), 0);  // not the first: still released and dropped
    EXPECT_EQ(OwnerLabels(lock), (std::list<std::wstring>{L"FILE_Idle"}));
    EXPECT_EQ(UnlockObject(lock, nullptr), 1);
    EXPECT_TRUE(OwnerLabels(lock).empty());

    // Both releases happened: another thread gets it at once.
    std::thread other([&] {
        EXPECT_EQ(::WaitForSingleObject(lock.handle, 0), WAIT_OBJECT_0);
        ::ReleaseMutex(lock.handle);
    });
    other.join();
}

TEST_F(LocksTest, LockWithoutHandleDoesNothing)
{
    LockRecord& empty = MutexSlot(7);
    EXPECT_EQ(LockObject(empty, L"X"), 0);
    EXPECT_TRUE(OwnerLabels(empty).empty());
    EXPECT_EQ(UnlockObject(empty, L"Y"), 1);
}

TEST_F(LocksTest, AbandonedMutexCountsAsObtained)
{
    LockRecord& lock = MutexSlot(LOCK_MON_BUFFER);
    std::thread holder([&] { ::WaitForSingleObject(lock.handle, INFINITE); });  // ends holding it
    holder.join();
    EXPECT_EQ(LockObject(lock, L"UPDATE_FileThreadBuffer"), 0);
    EXPECT_EQ(UnlockObject(lock, L"UPDATE_FileThreadBuffer"), 1);
    EXPECT_EQ(diagnostics, 0);
}

TEST_F(LocksTest, LongHoldShowsOneDiagnosticNamingLockAndWaiter)
{
    LockRecord& lock = MutexSlot(LOCK_FILE_IDLE);
    constexpr DWORD kStep = 200;
    SetLockWaitStep(kStep);
    std::atomic<bool> held{false};
    // Held for four and a half wait steps counted from when the waiter starts waiting (its label
    // shows up): the diagnostic comes after the third failed step only, the next would after the
    // sixth. Counting from the waiter's start keeps a slow machine from shifting the two apart.
    std::thread holder([&] {
        LockObject(lock, L"FILE_SetIdle");
        held = true;
        ULONGLONG deadline = ::GetTickCount64() + 10000;
        while (OwnerLabels(lock).size() < 2 && ::GetTickCount64() < deadline)
            ::Sleep(1);
        ::Sleep(kStep * 4 + kStep / 2);
        UnlockObject(lock, L"FILE_SetIdle");
    });
    while (!held)
        ::Sleep(1);
    WaitRecord wait;
    EXPECT_EQ(LockObject(lock, L"FILE_Idle", &wait, 600), 0);
    holder.join();
    EXPECT_EQ(diagnostics, 1);
    EXPECT_EQ(lastName, L"FileIdle");
    EXPECT_EQ(lastLabel, L"FILE_Idle");
    EXPECT_EQ(wait.remaining, 0u);  // 600 ms less four failed steps of 200 ms stops at 0
    EXPECT_EQ(LockDiagnosticText(lastName.c_str(), lastLabel.c_str()),
              L"Object Locking...\nHandle : FileIdle\nFunction : FILE_Idle");
    UnlockObject(lock, L"FILE_Idle");
}

TEST_F(LocksTest, LoopEventAddsNoLabelAndNeverShowsTheDiagnostic)
{
    LockRecord& loop = EventSlot(EVENT_LOOP);
    std::thread waker([] {
        ::Sleep(40 * 5);
        SetLoopEvent();
    });
    EXPECT_EQ(LockObject(loop, L"UPDATE_FileThreadBuffer"), 0);
    waker.join();
    EXPECT_EQ(diagnostics, 0);
    EXPECT_TRUE(OwnerLabels(loop).empty());
    // Manual reset: stays set until reset.
    EXPECT_EQ(::WaitForSingleObject(loop.handle, 0), WAIT_OBJECT_0);
    ResetLoopEvent();
    EXPECT_EQ(::WaitForSingleObject(loop.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(LocksTest, UserInterfaceWaitServesSentMessages)
{
    // The holder sends this thread a message before it lets go of the lock; a wait that did not
    // serve sent messages would never end.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    LockRecord& lock = MutexSlot(LOCK_FILE_SETUP);
    std::atomic<bool> held{false}, answered{false};
    std::thread holder([&] {
        LockObject(lock, L"WM_FILE_ListUp");
        held = true;
        DWORD_PTR result = 0;
        answered = ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result) != 0;
        UnlockObject(lock, L"WM_FILE_ListUp");
    });
    while (!held)
        ::Sleep(1);
    EXPECT_EQ(LockObject(lock, L"FOLDER_ListUp"), 0);
    holder.join();
    EXPECT_TRUE(answered);
    UnlockObject(lock, L"FOLDER_ListUp");
    ::DestroyWindow(window);
}

TEST_F(LocksTest, LabelListSurvivesManyThreads)
{
    LockRecord& lock = MutexSlot(LOCK_OVERLAY_UPDATE);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                LockObject(lock, L"UPDATE_EraseOverlayFileList");
                UnlockObject(lock, L"UPDATE_EraseOverlayFileList");
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(OwnerLabels(lock).empty());
}

} // namespace
} // namespace zrx
