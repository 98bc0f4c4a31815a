// A real directory watch on a temporary folder: what the test changes on disk reaches the change
// target on the user interface thread. Under Wine a recursive watch only sees changes at the
// watched folder's own level and in folders made after it started, so the test stays there.
#include "zrx/browse/ChangeMonitor.h"

#include "support/MonitorFakes.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeMonitoring.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/ChangeUpdater.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/OverlayQueue.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/Settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace zrx {
namespace {

// OnChangesHandedOver runs inside this window's procedure, hence on the thread that created the
// window. That is how changes found on a background thread reach the target on the test's own
// thread.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ZRX_CHANGES)
        return OnChangesHandedOver(window);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Makes a message-only window (parent HWND_MESSAGE): it is never shown but still receives
// messages. The result is null if the class or the window could not be made, which SetUp asserts
// on.
HWND MakeWindow()
{
    // The static initialiser registers the class once per process. A window is made for every
    // test, and registering the same class name again would fail.
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZrxChangeMonitorTest";
        return ::RegisterClassW(&wc);
    }();
    return atom ? ::CreateWindowExW(0, L"ZrxChangeMonitorTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr)
                : nullptr;
}

// Runs the real background threads against a temporary folder, with a model standing where the
// program's list would be. Locks, target, window, current folder and root are program-wide, so
// TearDown undoes what SetUp sets, or the next test would inherit it.
class LiveWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        UnblockBackgroundThreads();  // a main window destroyed earlier in this process blocks them
        // The callback writes into this fixture, so TearDown removes it before the object is gone.
        SetLockDiagnostic([this](const wchar_t* lock, const wchar_t* label) {
            diagnostics.push_back(std::wstring(lock) + L" / " + label);
        });
        window = MakeWindow();
        ASSERT_NE(window, nullptr);
        root = &Root(70);
        root->path = dir.path();
        target = std::make_shared<test::ModelTarget>();
        target->folder = dir.path();
        // A rescan means that single changes were lost; reading the folder again brings the model
        // level with the disk.
        target->onRescan = [this] { ReadFolder(); };
        // Target, window, folder and root are in place before the threads start, so the first
        // change found already has somewhere to go.
        SetChangeTarget(target);
        SetChangeWindow(window);
        RegisterChangeMonitoring();
        SetMonitoredCurrentFolder(dir.path());
        SetMonitoredRoot(root);
        ASSERT_EQ(StartBackgroundThreads(), 3);
    }

    void TearDown() override
    {
        WindowHooks().stopMonitoring();  // the destroy handler's first step
        // The threads stop while the target, the window and the locks still exist; taking those
        // away first would pull them from under running code.
        StopBackgroundThreads();
        SetChangeTarget(nullptr);
        SetChangeWindow(nullptr);
        SetMonitoredCurrentFolder({});
        ProgramOverlayQueues().Clear();
        ::DestroyWindow(window);
        SetLockDiagnostic(nullptr);
        CloseLocks();
        // The record is not owned by the fixture, so its path is emptied rather than left pointing
        // at a deleted folder.
        root->path.clear();
    }

    // The watch opens on the monitoring thread: wait until a probe file shows.
    bool WaitWatching()
    {
        // A file written before the watch opened raises no change, so each round writes a new name
        // and waits 250 ms for it. With 20 rounds, the wait gives up after about five seconds.
        for (int i = 0; i < 20; ++i) {
            std::wstring probe = L"probe" + std::to_wstring(i);
            test::WriteFileBytes(dir / probe, "p");
            if (test::PumpUntil([&] { return target->names.count(probe) > 0; }, 250)) {
                ReadFolder();  // probes written before the watch opened are on disk too
                return true;
            }
        }
        return false;
    }

    // Replaces the model's names with what the disk holds now. Sizes and attributes are not filled
    // in, so a test that checks a size relies on a change event having delivered it.
    void ReadFolder()
    {
        target->names.clear();
        Lister().List(dir.path(), false, [&](const FindRecord& r) {
            target->names[r.name] = ChangeEvent{root, CHANGE_ADDED, dir.path(), r.name};
            return true;
        });
    }

    // An empty oldName matches a call whatever its old name was. The calls pile up over the whole
    // test, so a match may stem from an earlier step.
    bool Called(const char* method, const std::wstring& name, const std::wstring& oldName = {})
    {
        for (const auto& call : target->calls)
            if (call.method == method && call.event.name == name && (oldName.empty() || call.event.oldName == oldName))
                return true;
        return false;
    }

    // What reached the target, for failure messages.
    std::string CallsText() const
    {
        std::wstring text;
        for (const auto& call : target->calls)
            text += std::wstring(call.method.begin(), call.method.end()) + L" " + call.event.name +
                    (call.event.oldName.empty() ? L"" : L" from " + call.event.oldName) + L"; ";
        return test::Narrow(text);
    }

    test::TempDir dir{L"watch"};
    HWND window = nullptr;
    RootRecord* root = nullptr;
    std::shared_ptr<test::ModelTarget> target;
    std::vector<std::wstring> diagnostics;
};

TEST_F(LiveWatchTest, ChangesOnDiskReachTheTargetOnTheUserInterfaceThreadWithinASecond)
{
    ASSERT_TRUE(WaitWatching());
    const DWORD ui = ::GetCurrentThreadId();

    ASSERT_TRUE(test::WriteFileBytes(dir / L"a.txt", "hello"));
    // Creating and writing a file can be reported separately, so the wait also asks for the final
    // size, 5 for "hello". count() comes first because operator[] would insert the very name being
    // waited for.
    EXPECT_TRUE(test::PumpUntil([&] { return target->names.count(L"a.txt") && target->names[L"a.txt"].size == 5; }, 1000));

    ASSERT_TRUE(::MoveFileW((dir / L"a.txt").c_str(), (dir / L"b.txt").c_str()));
    EXPECT_TRUE(test::PumpUntil([&] { return target->names.count(L"b.txt") && !target->names.count(L"a.txt"); }, 1000));
    EXPECT_TRUE(Called("Renamed", L"b.txt", L"a.txt")) << CallsText();

    ASSERT_TRUE(test::WriteFileBytes(dir / L"b.txt", "hello, world"));
    // An earlier step may already have reported b.txt as modified; the size of 12, the length of
    // "hello, world", shows that this write arrived.
    EXPECT_TRUE(test::PumpUntil([&] { return Called("Modified", L"b.txt") && target->names[L"b.txt"].size == 12; }, 1000));

    ASSERT_TRUE(::DeleteFileW((dir / L"b.txt").c_str()));
    EXPECT_TRUE(test::PumpUntil([&] { return !target->names.count(L"b.txt"); }, 1000));
    EXPECT_TRUE(Called("Removed", L"b.txt"));

    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    EXPECT_TRUE(test::PumpUntil([&] { return target->names.count(L"sub") && target->names[L"sub"].IsFolder(); }, 1000));

    // The model notes the thread of each call, which proves that no background thread called the
    // target directly.
    for (const auto& call : target->calls)
        EXPECT_EQ(call.thread, ui) << call.method;
    EXPECT_GT(target->changedCalls, 0);
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(LiveWatchTest, ABurstOfTenThousandChangesLeavesNothingWaitingAndNoLockDiagnostic)
{
    ASSERT_TRUE(WaitWatching());
    constexpr int kFiles = 5000;  // each created and deleted: 10,000 changes at least
    for (int i = 0; i < kFiles; ++i) {
        test::WriteFileBytes(dir / (L"burst" + std::to_wstring(i)), "");
        // Pumps at i = 0, 500, 1000 and so on up to 4500, ten times in all; in between, changes
        // pile up unhandled.
        if (i % 500 == 0)
            test::PumpUntil([] { return false; }, 0);  // the window keeps up now and then, as a busy one would
    }
    for (int i = 0; i < kFiles; ++i)
        ::DeleteFileW((dir / (L"burst" + std::to_wstring(i))).c_str());
    ASSERT_TRUE(test::WriteFileBytes(dir / L"marker", "m"));

    // Every change is applied, or a rescan read the folder after it: the list ends as the disk is.
    auto onDisk = [&] {
        std::vector<std::wstring> names;
        Lister().List(dir.path(), false, [&](const FindRecord& r) { return names.push_back(r.name), true; });
        // Sorted so that the disk's own listing order does not matter when compared with the
        // model's names.
        std::sort(names.begin(), names.end());
        return names;
    };
    auto listed = [&] {
        std::vector<std::wstring> names;
        for (const auto& [name, e] : target->names)
            names.push_back(name);
        return names;
    };
    // Both conditions are needed: the queue can be empty before the watch has reported the last
    // changes, and the lists can agree for a moment while changes still wait.
    EXPECT_TRUE(test::PumpUntil([&] { return !ChangesWaiting() && listed() == onDisk(); }, 60000))
        << listed().size() << " listed, " << onDisk().size() << " on disk; calls: " << [&] { auto t = CallsText(); return t.size() > 1500 ? t.substr(t.size() - 1500) : t; }();
    EXPECT_TRUE(target->names.count(L"marker"));
    EXPECT_TRUE(diagnostics.empty()) << (diagnostics.empty() ? "" : test::Narrow(diagnostics.front()));
    EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_MON_BUFFER)).empty());
}

TEST_F(LiveWatchTest, ChangesWaitWhileTheModelsAreBusyAndFollowWhenTheyAreNot)
{
    ASSERT_TRUE(WaitWatching());
    target->ready = false;
    ASSERT_TRUE(test::WriteFileBytes(dir / L"late.txt", "x"));
    EXPECT_FALSE(test::PumpUntil([&] { return target->names.count(L"late.txt") > 0; }, 500));
    EXPECT_TRUE(ChangesWaiting());
    target->ready = true;
    // Nothing more is written to disk after ready is set, so the waiting change has to be tried
    // again without a new one to prompt it.
    EXPECT_TRUE(test::PumpUntil([&] { return target->names.count(L"late.txt") > 0; }, 1000));
    EXPECT_FALSE(ChangesWaiting());
}

TEST_F(LiveWatchTest, SwitchingRootsMovesTheWatchAndDropsTheOldRootsChanges)
{
    ASSERT_TRUE(WaitWatching());
    test::TempDir other(L"watch2");
    RootRecord* second = &Root(71);
    second->path = other.path();
    target->ready = false;  // the old root's change waits, handed over, when the switch comes
    ASSERT_TRUE(test::WriteFileBytes(dir / L"old-root.txt", "x"));
    EXPECT_TRUE(test::PumpUntil([] { return HandedOverChanges().Size() > 0; }, 1000));

    // What waits for the old root is dropped before the new root is set, and the target becomes
    // ready only at the end, so old-root.txt never gets a chance to be applied.
    MonitoringLinks().releaseQueue();
    SetMonitoredRoot(second);
    target->folder = other.path();
    SetMonitoredCurrentFolder(other.path());
    target->ready = true;
    // The watch on the second folder opens at some later moment. Writing one byte, then two, then
    // three makes each round a real change, so a round after the opening is seen.
    for (int i = 0; i < 20 && !target->names.count(L"new-root.txt"); ++i) {
        test::WriteFileBytes(other / L"new-root.txt", std::string(i + 1, 'x'));
        test::PumpUntil([&] { return target->names.count(L"new-root.txt") > 0; }, 250);
    }
    EXPECT_TRUE(target->names.count(L"new-root.txt"));
    EXPECT_FALSE(Called("Added", L"old-root.txt"));
    SetMonitoredRoot(nullptr);
    second->path.clear();
}

TEST_F(LiveWatchTest, AFolderThatCannotBeWatchedLeavesTheRootUnmonitored)
{
    RootRecord* missing = &Root(72);
    missing->path = dir / L"does-not-exist\\";
    // Setting the root succeeds at first; the failure shows only when the monitoring thread tries
    // to open the folder, so the test waits for the root to be cleared.
    SetMonitoredRoot(missing);
    EXPECT_TRUE(test::PumpUntil([] { return MonitoredRootRecord() == nullptr; }, 2000));
    missing->path.clear();
}

} // namespace
} // namespace zrx
