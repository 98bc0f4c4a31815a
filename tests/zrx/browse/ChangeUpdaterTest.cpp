/*
 * Checks the receiving end of change monitoring: ApplyChanges passes a batch of events to a change
 * target, offers them to the one-shot callback and requests overlay refreshes. The target is a
 * model that records its calls and keeps a set of listed names, so both the order of calls and the
 * resulting list can be compared. A last test runs the update thread itself, which moves events
 * from the pending queue to the hand-over function. Settings, overlay queues and the callback are
 * program-wide and are reset by the fixture.
 */
#include "zrx/browse/ChangeUpdater.h"

#include "support/MonitorFakes.h"
#include "zrx/browse/ChangeMonitor.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/OverlayQueue.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/Locks.h"
#include "zrx/core/Settings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace zrx {
namespace {

const std::wstring kFolder = L"C:\\r\\cur\\";

// Calls ApplyChanges directly on the test's thread, with no watch and no window, so the outcome
// depends only on the events passed in.
class ApplyTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        target.folder = kFolder;
        // Overlays are on by default here; the overlay test sets this to 0 to check that no
        // refresh is requested.
        Settings().use = 1;
        Settings().delaytime = 1500;
        ProgramOverlayQueues().Clear();
    }
    void TearDown() override
    {
        ClearChangeCallback();
        ProgramOverlayQueues().Clear();
        CloseLocks();
    }

    // Builds an event as the filter would queue it: removals and rescans carry no attributes or
    // size, because nothing was looked up for them. The size is simply the length of the name, 1
    // for "a".
    ChangeEvent Event(uint32_t kind, const std::wstring& name, const std::wstring& oldName = {},
                      const std::wstring& folder = kFolder)
    {
        ChangeEvent e;
        e.root = root;
        e.kind = kind;
        e.folder = folder;
        e.name = name;
        e.oldName = oldName;
        if (kind != CHANGE_REMOVED && kind != CHANGE_RESCAN) {
            e.attributes = FILE_ATTRIBUTE_ARCHIVE;
            e.size = name.size();
        }
        return e;
    }

    // The context is handed over as a function, and names the root and the folder on view that
    // events are measured against. The result is the number of events applied, without those of
    // another root.
    size_t Apply(const std::vector<ChangeEvent>& events)
    {
        ApplyContext context{root, L"C:\\r\\", kFolder};
        return ApplyChanges(events, target, [&] { return context; });
    }

    std::vector<std::wstring> Listed() const
    {
        std::vector<std::wstring> names;
        for (const auto& [name, event] : target.names)
            names.push_back(name);
        return names;
    }

    RootRecord* root = &Root(64);
    test::ModelTarget target;
};

// The apply side receives the changes in the order they were seen, and what it is given lets it
// stay right under repeats and disorder (the model follows the contract of ChangeTarget).
TEST_F(ApplyTest, RepeatsAndDisorderLeaveTheListRight)
{
    // changedCalls tells whether the batch altered anything: an unknown removal or a file in
    // another folder gives 0, while three events for one name still give 1. In the rename onto a
    // listed name, "doc.tmp" goes and "doc" stays as a single entry.
    const struct {
        const char* what;
        std::vector<ChangeEvent> events;
        std::vector<std::wstring> listed;
        int changedCalls;
    } cases[] = {
        {"duplicate add", {Event(CHANGE_ADDED, L"a"), Event(CHANGE_ADDED, L"a"), Event(CHANGE_MODIFIED, L"a")}, {L"a"}, 1},
        {"unknown rename adds the new name", {Event(CHANGE_RENAMED, L"saved.txt", L"never-seen.tmp")}, {L"saved.txt"}, 1},
        {"rename onto a listed name", {Event(CHANGE_ADDED, L"doc"), Event(CHANGE_ADDED, L"doc.tmp"),
                                       Event(CHANGE_RENAMED, L"doc", L"doc.tmp")}, {L"doc"}, 1},
        {"rename with its old half lost", {Event(CHANGE_RENAMED, L"b")}, {L"b"}, 1},
        {"unknown remove", {Event(CHANGE_REMOVED, L"nothing")}, {}, 0},
        {"remove twice", {Event(CHANGE_ADDED, L"a"), Event(CHANGE_REMOVED, L"a"), Event(CHANGE_REMOVED, L"a")}, {}, 1},
        {"elsewhere", {Event(CHANGE_ADDED, L"x", {}, L"C:\\r\\other\\")}, {}, 0},
    };
    for (const auto& c : cases) {
        // The rows share one target, so its names and counter start afresh for each.
        target.names.clear();
        target.changedCalls = 0;
        Apply(c.events);
        EXPECT_EQ(Listed(), c.listed) << c.what;
        EXPECT_EQ(target.changedCalls, c.changedCalls) << c.what;
    }
}

TEST_F(ApplyTest, EachKindReachesItsMethodInOrder)
{
    Apply({Event(CHANGE_ADDED, L"a"), Event(CHANGE_RENAMED, L"b", L"a"), Event(CHANGE_MODIFIED, L"b"),
           Event(CHANGE_REMOVED, L"b"), Event(CHANGE_RESCAN, L""), Event(0x40, L"unknown kind")});
    std::vector<std::string> methods;
    for (const auto& call : target.calls)
        methods.push_back(call.method);
    // Six events give five calls: the kind 0x40 matches no method and is passed over without
    // stopping the batch.
    EXPECT_EQ(methods, (std::vector<std::string>{"Added", "Renamed", "Modified", "Removed", "Rescan"}));
    EXPECT_EQ(target.calls[1].event.oldName, L"a");
    EXPECT_EQ(target.changedCalls, 1);  // once per batch
}

TEST_F(ApplyTest, AnOverflowRescansAndRefreshesTheCounts)
{
    // A rescan counts as an applied event although it names no file.
    EXPECT_EQ(Apply({Event(CHANGE_RESCAN, L"")}), 1u);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].method, "Rescan");
    EXPECT_EQ(target.changedCalls, 1);
}

TEST_F(ApplyTest, ChangesOfARootLeftBehindAreDropped)
{
    int offered = 0;
    UPDATE_SetCallbackThreadBuffer(CHANGE_ADDED, [&](const ChangeEvent&) { return ++offered, false; });
    ChangeEvent old = Event(CHANGE_ADDED, L"a");
    // This event belongs to a different root than the context, so it is neither listed nor offered
    // to the callback; both counts stay at 1, for "b".
    old.root = &Root(65);
    EXPECT_EQ(Apply({old, Event(CHANGE_ADDED, L"b")}), 1u);
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"b"}));
    EXPECT_EQ(offered, 1);
    // With no monitored root nothing applies.
    ApplyContext none{};
    EXPECT_EQ(ApplyChanges({Event(CHANGE_ADDED, L"c")}, target, [&] { return none; }), 0u);
}

TEST_F(ApplyTest, TheCallbackSeesTheChangeAfterItWasApplied)
{
    bool listedWhenOffered = false;
    // The flag is overwritten at each offer. "other" answers false, so the callback stays for
    // "new", whose answer removes it; the value checked is the one from that last offer.
    UPDATE_SetCallbackThreadBuffer(CHANGE_RENAMED, [&](const ChangeEvent& e) {
        listedWhenOffered = target.names.count(e.name) > 0;
        return e.name == L"new";
    });
    Apply({Event(CHANGE_RENAMED, L"other", L"x"), Event(CHANGE_RENAMED, L"new", L"old")});
    EXPECT_TRUE(listedWhenOffered);
    EXPECT_FALSE(ChangeCallbackSet());
}

// Two requests are queued first, one for a file and one below a folder, and both names are then
// changed by renames. The folder request turns from olddir\deep into newdir\deep\, and the two
// renames in the current folder ask for that folder just once. "x" lies elsewhere, so its folder
// is requested but no file entry is made.
TEST_F(ApplyTest, ChangesRequestOverlayRefreshesOnlyWithOverlaysOn)
{
    // A pending request for the old name follows the rename.
    UPDATE_AppendOverlayUpdateToFileList(L"old.txt");
    UPDATE_AppendOverlayUpdateToFolderListLower(L"C:\\r\\cur\\olddir\\deep", nullptr);
    Apply({Event(CHANGE_RENAMED, L"new.txt", L"old.txt"), Event(CHANGE_RENAMED, L"newdir", L"olddir"),
           Event(CHANGE_ADDED, L"x", {}, L"C:\\r\\other\\")});
    const OverlayQueues& queues = ProgramOverlayQueues();
    std::vector<std::wstring> files, folders;
    for (const auto& e : queues.Files())
        files.push_back(e->path);
    for (const auto& e : queues.Folders())
        folders.push_back(e->path);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"new.txt", L"newdir"}));
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"C:\\r\\cur\\newdir\\deep\\", L"C:\\r\\cur\\", L"C:\\r\\other\\"}));

    ProgramOverlayQueues().Clear();
    Settings().use = 0;
    // With overlays off, neither a change in the folder on view nor one to .git in the root leaves
    // a request.
    Apply({Event(CHANGE_ADDED, L"y"), Event(CHANGE_MODIFIED, L".git", {}, L"C:\\r\\")});
    EXPECT_FALSE(ProgramOverlayQueues().HasEntries());
}

// The update thread resets its wake-up before it drains the queue: a change queued while it hands
// the previous ones over is taken at once, not left waiting for the next one.
TEST(UpdateThreadTest, AChangeQueuedDuringTheHandOverIsNotLeftWaiting)
{
    CreateLocks();
    UPDATE_ReleaseFileThreadBuffer();
    std::mutex guard;
    std::condition_variable arrived;
    std::vector<std::wstring> handed;
    RootRecord* root = &Root(66);
    // This runs on the update thread while the test reads handed on its own, hence the mutex and
    // the condition variable.
    SetChangeHandOver([&](std::vector<ChangeEvent>&& events) {
        std::lock_guard lock(guard);
        for (const auto& e : events)
            handed.push_back(e.name);
        // True just after the first event arrives. The second is pushed and signalled before the
        // hand-over returns, so a reset of the wake-up placed after the draining would wipe out
        // this signal.
        if (handed.size() == 1) {
            // The monitoring thread queues the next change right now.
            PendingChanges().Push(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"second"});
            SetLoopEvent();
        }
        arrived.notify_all();
    });
    std::atomic<LONG> stop{0};
    std::thread thread([&] { UPDATE_FileThreadBuffer(stop); });

    PendingChanges().Push(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"first"});
    SetLoopEvent();
    {
        std::unique_lock lock(guard);
        // The wait fails after five seconds, so a lost wake-up shows as a failed test and not as a
        // hang here.
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return handed.size() == 2; }));
    }
    EXPECT_EQ(handed, (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_FALSE(ChangesWaiting());

    // The flag is set before the signal: a thread woken first could find it still 0 and go back to
    // waiting, and join would never return.
    stop = 1;
    SetLoopEvent();
    thread.join();
    // The thread sets the flag back to 0 as it leaves, which confirms that it saw the request.
    EXPECT_EQ(stop.load(), 0);
    EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_MON_BUFFER)).empty());
    // The function refers to locals of this test, so it is removed before they go, and only after
    // the thread that calls it has ended.
    SetChangeHandOver(nullptr);
    CloseLocks();
}

} // namespace
} // namespace zrx
