/*
 * Checks how overlay refresh requests are merged, counted down and carried out. The merge tests
 * call OverlayQueues directly, and the carry-out test passes single entries to a target that
 * records its calls. The countdown tests run the whole path: a request enters the program's
 * queues, main loop turns let time pass, and an entry that falls due is sent to OnOverlayDue,
 * which reaches the recording target. Those tests share locks, settings and queues with the
 * program, so their fixture sets these up and clears the queues around each test.
 */
#include "zrx/browse/OverlayQueue.h"

#include "support/MonitorFakes.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/FolderNode.h"
#include "zrx/browse/ReferenceFolders.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/Settings.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// Writes each entry as path/flags/countdown, flags in hex, with the file queue before the first
// bar and the folder queue before the second. The order within a queue shows too, so the expected
// strings also fix that order.
std::string Show(const OverlayQueues& queues)
{
    std::string text;
    for (const auto* queue : {&queues.Files(), &queues.Folders()}) {
        for (const auto& e : *queue) {
            for (wchar_t c : e->path)
                text += static_cast<char>(c);
            char tail[48];
            std::snprintf(tail, sizeof tail, "/%x/%u ", e->flags, e->countdown);
            text += tail;
        }
        text += "| ";
    }
    return text;
}

// Merging: one entry per path, the countdown of what a request merges into restarts. Each step
// is (operation, path); a countdown of 1000 has passed before every step after the first.
TEST(OverlayMergeTest, RequestsMergeIntoOneEntryPerPath)
{
    enum Op { File, All, Lower, Upper };
    const struct {
        const char* what;
        std::vector<std::pair<Op, const wchar_t*>> steps;
        // Flags read 1 for a file, 8000 for all files, 10000 for ancestors, 20000 for a subtree
        // and 30000 for both folder kinds. A countdown of 1500 marks an entry that the last
        // request made or restarted, and 500 one that it left alone after 1000 had passed. In the
        // two-flag case the ancestors flag moves on to the deeper path, while the subtree flag
        // stays behind with its 500.
        const char* expected;
    } cases[] = {
        {"same file, other case", {{File, L"a.TXT"}, {File, L"A.txt"}}, "a.TXT/1/1500 | | "},
        {"two files", {{File, L"a"}, {File, L"b"}}, "a/1/500 b/1/1500 | | "},
        {"all files absorb a file", {{All, L""}, {File, L"a"}}, "/8000/1500 | | "},
        {"all files empty the file queue", {{File, L"a"}, {All, L""}}, "/8000/1500 | | "},
        {"subtree inside a pending subtree", {{Lower, L"C:\\r\\"}, {Lower, L"C:\\r\\a\\"}}, "| C:\\r\\/20000/1500 | "},
        {"subtree joins the ancestors entry of its path",
         {{Upper, L"C:\\r\\a\\"}, {Lower, L"C:\\r\\a\\"}}, "| C:\\r\\a\\/30000/1500 | "},
        // Not merged: a subtree entry inside the new one stays as it is.
        {"subtree around a pending subtree",
         {{Lower, L"C:\\r\\a\\"}, {Lower, L"C:\\r\\"}}, "| C:\\r\\a\\/20000/500 C:\\r\\/20000/1500 | "},
        {"ancestors below pending ancestors", {{Upper, L"C:\\r\\"}, {Upper, L"C:\\r\\a\\b\\"}}, "| C:\\r\\a\\b\\/10000/1500 | "},
        {"ancestors below a two-flag entry",
         {{Lower, L"C:\\r\\"}, {Upper, L"C:\\r\\"}, {Upper, L"C:\\r\\a\\"}},
         "| C:\\r\\/20000/500 C:\\r\\a\\/10000/1500 | "},
        // Not merged: an ancestors request is not swallowed by a subtree entry below it, which
        // would never refresh the folders above.
        {"ancestors above a pending subtree",
         {{Lower, L"C:\\r\\a\\"}, {Upper, L"C:\\r\\"}}, "| C:\\r\\a\\/20000/500 C:\\r\\/10000/1500 | "},
        {"ancestors of the same path again", {{Upper, L"C:\\r\\a\\"}, {Upper, L"c:\\R\\A\\"}}, "| C:\\r\\a\\/10000/1500 | "},
        {"a sibling is no ancestor", {{Upper, L"C:\\r\\ab\\"}, {Upper, L"C:\\r\\abc\\"}},
         "| C:\\r\\ab\\/10000/500 C:\\r\\abc\\/10000/1500 | "},
    };
    for (const auto& c : cases) {
        OverlayQueues queues;
        bool first = true;
        for (const auto& [op, path] : c.steps) {
            if (!first) {
                std::vector<LPARAM> due;
                queues.TakeDue(0, due);  // the turn the request came in
                queues.TakeDue(1000, due);
                // 1500 less 1000 leaves 500, so nothing may fall due between the steps.
                ASSERT_TRUE(due.empty()) << c.what;
            }
            first = false;
            switch (op) {
            case File: queues.AddFile(path, OVERLAY_FILE_CHANGE, 1500); break;
            case All: queues.AddAllFiles(1500); break;
            case Lower: queues.AddSubtree(path, nullptr, 1500); break;
            case Upper: queues.AddAncestors(path, nullptr, 1500); break;
            }
        }
        EXPECT_EQ(Show(queues), c.expected) << c.what;
    }
}

TEST(OverlayMergeTest, ABurstOfDistinctPathsCollapsesIntoOneRefreshOfEverything)
{
    OverlayQueues queues;
    // Runs up to and including the limit, so one path more than kMaxOverlayEntries is requested in
    // each queue.
    for (size_t i = 0; i <= kMaxOverlayEntries; ++i) {
        queues.AddFile(L"file" + std::to_wstring(i), OVERLAY_FILE_CHANGE, 1500);
        // The paths spread over ten folders d0 to d9, so the deepest folder they share is C:\r\x\.
        // The collapsed entry takes that path with both flags, 30000.
        queues.AddAncestors(L"C:\\r\\x\\d" + std::to_wstring(i % 10) + L"\\sub" + std::to_wstring(i) + L"\\", nullptr, 1500);
    }
    EXPECT_EQ(Show(queues), "/8000/1500 | C:\\r\\x\\/30000/1500 | ");
    // A path on another drive isn't covered by the collapsed entry, so it gets one of its own.
    queues.AddAncestors(L"D:\\elsewhere\\", nullptr, 1500);
    EXPECT_EQ(queues.Folders().size(), 2u);
}

TEST(OverlayMergeTest, ErasingANodeDropsItsSubtreeEvenOnItsWayToTheWindow)
{
    FolderNode top, child, grandchild, other;
    child.parent = &top;
    grandchild.parent = &child;
    OverlayQueues queues;
    // The short countdown makes this entry fall due first, while the other two are still queued
    // with 1400 left.
    queues.AddAncestors(L"C:\\r\\top\\child\\", &child, 100);
    queues.AddSubtree(L"C:\\r\\top\\child\\grand\\", &grandchild, 1500);
    queues.AddSubtree(L"C:\\r\\other\\", &other, 1500);
    std::vector<LPARAM> due;
    queues.TakeDue(0, due);
    queues.TakeDue(100, due);
    ASSERT_EQ(due.size(), 1u);

    // The grandchild's entry leaves the queue. The child's entry has already been handed out as a
    // message value, so it stays where it can be collected but loses its flags and its node; the
    // receiver then has nothing to do and no pointer to an erased node.
    queues.EraseFolderNode(&child);
    EXPECT_EQ(Show(queues), "| C:\\r\\other\\/20000/1400 | ");
    std::unique_ptr<OverlayEntry> arriving = queues.TakeInFlight(due[0]);
    ASSERT_TRUE(arriving);
    EXPECT_EQ(arriving->flags, 0u);  // carried out as nothing
    EXPECT_EQ(arriving->node, nullptr);
    EXPECT_FALSE(queues.TakeInFlight(due[0]));  // taken once
}

TEST(OverlayMergeTest, RenamingMovesPendingEntriesOfTheMaskOnly)
{
    OverlayQueues queues;
    queues.AddFile(L"old.txt", OVERLAY_FILE_CHANGE, 1500);
    queues.AddSubtree(L"C:\\r\\old\\", nullptr, 1500);
    queues.AddAncestors(L"C:\\r\\old\\deep\\", nullptr, 1500);
    queues.AddAncestors(L"C:\\r\\older\\", nullptr, 1500);
    queues.Rename(kOverlayFileFlags, L"OLD.txt", L"new.txt");
    queues.Rename(OVERLAY_ANCESTORS, L"C:\\r\\old", L"C:\\r\\new");
    EXPECT_EQ(Show(queues),
              "new.txt/1/1500 | C:\\r\\old\\/20000/1500 C:\\r\\new\\deep\\/10000/1500 C:\\r\\older\\/10000/1500 | ");
}

// Records what it is asked to refresh, and when, instead of touching a window.
class FakeOverlayTarget : public OverlayTarget {
public:
    void RefreshAllListEntries() override { Note(L"all"); }
    void RefreshListEntry(const std::wstring& name) override { Note(L"entry " + name); }
    void RefreshFolder(const std::wstring& path, FolderNode*, uint32_t flags) override
    {
        Note(L"folder " + path + (flags & OVERLAY_SUBTREE ? L" lower" : L"") + (flags & OVERLAY_ANCESTORS ? L" upper" : L""));
    }
    void Note(const std::wstring& what)
    {
        // Without a clock, as in the carry-out test, the time is noted as 0. One time is stored
        // per call, so times[i] belongs to done[i].
        times.push_back(clock ? *clock : 0);
        // Carried out with no lock held: the target may list, repaint and pump.
        for (int slot : {LOCK_OVERLAY_UPDATE, LOCK_FILE_IDLE, LOCK_FOLDER_IDLE0, LOCK_MON_BUFFER})
            EXPECT_TRUE(OwnerLabels(MutexSlot(slot)).empty()) << slot;
        done.push_back(what);
    }
    std::vector<std::wstring> done;
    std::vector<uint64_t> times;
    const uint64_t* clock = nullptr;
};

TEST(OverlayCarryOutTest, EachEntryReachesItsRefresh)
{
    const struct {
        uint32_t flags;
        const wchar_t* path;
        std::vector<std::wstring> done;
    } cases[] = {
        {OVERLAY_ALL_FILES, L"", {L"all"}},
        {OVERLAY_FILE_CHANGE, L"a.txt", {L"entry a.txt"}},
        {OVERLAY_FOLDER_CHANGE, L"sub", {L"entry sub"}},
        {OVERLAY_SUBTREE, L"C:\\r\\cur\\sub\\deep\\", {L"entry sub", L"folder C:\\r\\cur\\sub\\deep\\ lower"}},
        {OVERLAY_SUBTREE | OVERLAY_ANCESTORS, L"C:\\R\\CUR\\sub\\", {L"entry sub", L"folder C:\\R\\CUR\\sub\\ lower upper"}},
        {OVERLAY_ANCESTORS, L"C:\\r\\cur\\", {L"folder C:\\r\\cur\\ upper"}},
        {OVERLAY_ANCESTORS, L"C:\\r\\", {L"folder C:\\r\\ upper"}},
        {0, L"C:\\r\\cur\\sub\\", {}},
    };
    for (const auto& c : cases) {
        FakeOverlayTarget target;
        OverlayEntry entry{0, c.flags, c.path, nullptr};
        CarryOutOverlayEntry(entry, target, L"C:\\r\\cur\\");
        EXPECT_EQ(target.done, c.done) << c.flags;
    }
}

// Countdowns run on the main loop's clock; the loop sends what is due after releasing the queue's
// lock and the window carries it out.
class OverlayCountdownTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The locks exist before the program's queues are used, and TearDown closes them last.
        CreateLocks();
        Settings().use = 1;
        Settings().delaytime = 1500;
        ProgramOverlayQueues().Clear();
        target = std::make_shared<FakeOverlayTarget>();
        target->clock = &clock;
        SetOverlayTarget(target);
        SetMonitoredCurrentFolder(L"C:\\r\\cur\\");
        env.now = [this] { return clock; };
        // Time moves only when the loop sleeps, so the send times are exact and the tests don't
        // wait.
        env.sleep = [this](DWORD ms) { clock += ms; };
        env.mainWindow = [] { return HWND(nullptr); };
        env.mainEnabled = [] { return true; };
        env.mainActive = [this] { return active; };
        env.scalerDragging = [] { return false; };
        env.busyWindowExists = [] { return false; };
        env.sendOverlayDue = [this](HWND, LPARAM entry) {
            // No message goes to the window while a lock it may need is held.
            for (int slot : {LOCK_OVERLAY_UPDATE, LOCK_FILE_IDLE, LOCK_FOLDER_IDLE0})
                EXPECT_TRUE(OwnerLabels(MutexSlot(slot)).empty()) << slot;
            // The entry is carried out inside the send, at the same clock value, so sentAt and the
            // target's times agree.
            sentAt.push_back(clock - start);
            OnOverlayDue(entry);
        };
        hooks.overlayHasEntries = OverlayHasEntries;
        hooks.overlayTakeDue = OverlayTakeDue;
    }
    void TearDown() override
    {
        SetOverlayTarget(nullptr);
        SetMonitoredCurrentFolder({});
        ProgramOverlayQueues().Clear();
        CloseLocks();
    }
    // Ends because the loop's turns sleep and so move the clock. The last turn may run past the
    // requested time when that is no multiple of the turn length.
    void TurnsFor(uint64_t ms)
    {
        const uint64_t until = clock + ms;
        while (clock < until)
            RunMainLoopTurn(state, env, hooks);
    }

    // The clock and the loop state begin at the same value. `start` is the zero that sentAt counts
    // from; tests set it to the current clock to count afresh.
    uint64_t clock = 50000;
    uint64_t start = 50000;
    bool active = true;
    std::vector<uint64_t> sentAt;
    std::shared_ptr<FakeOverlayTarget> target;
    MainLoopEnvironment env;
    MainLoopHooks hooks;
    MainLoopState state{50000};
};

TEST_F(OverlayCountdownTest, ARequestIsCarriedOutAfterTheDelayNotEarlier)
{
    UPDATE_AppendOverlayUpdateToFileList(L"a.txt");
    TurnsFor(1400);
    EXPECT_TRUE(sentAt.empty());
    // The bit stays set while the entry waits and is gone some turns after it was carried out.
    EXPECT_TRUE(GaugeActivityBits() & GAUGE_OVERLAY_QUEUE);
    TurnsFor(300);
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{1500}));
    EXPECT_EQ(target->done, (std::vector<std::wstring>{L"entry a.txt"}));
    EXPECT_EQ(ProgramOverlayQueues().InFlight(), 0u);  // freed by the receiver
    TurnsFor(200);
    EXPECT_FALSE(GaugeActivityBits() & GAUGE_OVERLAY_QUEUE);

    // Inactive: turns of 200 ms.
    active = false;
    start = clock;
    Settings().delaytime = 300;
    UPDATE_AppendOverlayUpdateToFileList(L"b.txt");
    TurnsFor(1000);
    // The delay of 300 isn't over after the first turn of 200, so the entry goes out at the end of
    // the second, at 400.
    EXPECT_EQ(sentAt.back(), 400u);
}

TEST_F(OverlayCountdownTest, ARepeatedRequestRestartsTheCountdown)
{
    UPDATE_AppendOverlayUpdateToFolderListUpper(L"C:\\r\\cur\\sub", nullptr);
    TurnsFor(1000);
    // The same folder, now with its closing backslash, meets the pending entry. Its countdown
    // restarts at 1000, so the send comes at 1000 + 1500 = 2500 and there is just one.
    UPDATE_AppendOverlayUpdateToFolderListUpper(L"C:\\r\\cur\\sub\\", nullptr);
    TurnsFor(3000);
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{2500}));
    EXPECT_EQ(target->done, (std::vector<std::wstring>{L"entry sub", L"folder C:\\r\\cur\\sub\\ upper"}));
}

TEST_F(OverlayCountdownTest, WithOverlaysOffNothingIsEverRequested)
{
    Settings().use = 0;
    EXPECT_FALSE(UPDATE_AppendOverlayUpdateToFileList(L"a"));
    EXPECT_FALSE(UPDATE_AppendOverlayUpdateToFileListAll());
    EXPECT_FALSE(UPDATE_AppendOverlayUpdateToFolderListUpper(L"C:\\r\\", nullptr));
    EXPECT_FALSE(UPDATE_AppendOverlayUpdateToFolderListLower(L"C:\\r\\", nullptr));
    // Far longer than the delay of 1500, so a request queued in spite of the false answer would
    // show up in sentAt.
    TurnsFor(5000);
    EXPECT_TRUE(sentAt.empty());
    Settings().use = 1;
}

// A burst of changes inside a repository's .git folder refreshes the repository's subtree and
// all files once, `delaytime` after the last change.
TEST_F(OverlayCountdownTest, ABurstInsideAReferenceFolderRefreshesTheRepositoryOnce)
{
    LoadReferenceFolders();  // ".git .svn"
    RootRecord* root = &Root(67);
    test::ModelTarget changes;
    // The folder on view is not the repository, so the changes happen outside what the file list
    // shows.
    changes.folder = L"C:\\r\\cur\\";
    ApplyContext context{root, L"C:\\r\\", L"C:\\r\\cur\\"};
    // One change is to the .git folder itself and the other lies deep inside it; both have to lead
    // to C:\r\repo\.
    ChangeEvent gitFolder{root, CHANGE_MODIFIED, L"C:\\r\\repo\\", L".git", {}, FILE_ATTRIBUTE_DIRECTORY};
    ChangeEvent inside{root, CHANGE_MODIFIED, L"C:\\r\\repo\\.git\\refs\\heads\\", L"main", {}, FILE_ATTRIBUTE_ARCHIVE};
    for (int i = 0; i < 20; ++i) {
        ApplyChanges({i % 2 ? gitFolder : inside}, changes, [&] { return context; });
        // The gap of 100 is well under the delay, so each change restarts the countdown before it
        // can run out.
        TurnsFor(100);
    }
    start = clock;
    TurnsFor(3000);
    std::vector<std::wstring> repositoryRefreshes;
    // Other refreshes may be recorded as well; this picks out the two kinds that must happen
    // exactly once.
    for (size_t i = 0; i < target->done.size(); ++i) {
        const std::wstring& what = target->done[i];
        if (what == L"all" || what.starts_with(L"folder C:\\r\\repo\\ lower")) {
            repositoryRefreshes.push_back(what);
            EXPECT_EQ(target->times[i] - start, 1400u);  // 1500 after the last change, made 100 before `start`
        }
    }
    EXPECT_EQ(repositoryRefreshes, (std::vector<std::wstring>{L"all", L"folder C:\\r\\repo\\ lower upper"}));
}

} // namespace
} // namespace zrx
