/*
 * Checks how a change gets from the watch into the queue: which changes are kept, how a raw
 * notification buffer is split, what happens when too many wait, and how the one-shot callback and
 * the monitored root behave. The filter looks names up through the lister, here a fake disk, and
 * compares folders with the monitored current folder. Accepted changes land in PendingChanges, and
 * the tests read them back with TakeAll, which also empties the queue. Queue, callback, lister and
 * current folder are program-wide, so the fixture resets them around each test.
 */
#include "zrx/browse/ChangeQueue.h"

#include "support/MonitorFakes.h"
#include "zrx/browse/ChangeMonitor.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zrx {
namespace {

// The fake disk has a folder on view, cur, and a sibling, other, so that a case can differ only in
// where the change happened.
class ChangeFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateLocks();
        disk = std::make_shared<test::FakeDisk>();
        disk->AddFile(L"C:\\r\\cur\\f.txt", 5);
        disk->AddFolder(L"C:\\r\\cur\\sub");
        disk->AddFile(L"C:\\r\\other\\g.txt", 7);
        disk->AddFolder(L"C:\\r\\other\\dir");
        // The false makes this folder one that cannot be listed; the filter is expected to add
        // ATTR_LOCKED for it.
        disk->AddFolder(L"C:\\r\\other\\locked", false);
        SetLister(disk);
        SetMonitoredCurrentFolder(L"C:\\r\\cur\\");
        // Drops whatever an earlier test left in the queues. It comes after CreateLocks because
        // the queues are guarded by a lock.
        UPDATE_ReleaseFileThreadBuffer();
    }
    void TearDown() override
    {
        UPDATE_ReleaseFileThreadBuffer();
        ClearChangeCallback();
        SetMonitoredCurrentFolder({});
        SetLister(nullptr);
        CloseLocks();
    }

    std::shared_ptr<test::FakeDisk> disk;
    RootRecord* root = &Root(60);
};

// Feeds the filter one change at a time and compares the single queued event, if any, with the
// table. A rename is the case to watch: tmp.txt is not on the fake disk, so "old.txt to tmp.txt"
// becomes a removal of old.txt, and with no old name either there is nothing left to queue.
TEST_F(ChangeFilterTest, QueuesWhatTheListOrTheTreeShows)
{
    // Rows with queued false stop there; the remaining fields are zero or null and must not be
    // read, which the continue in the loop ensures.
    const struct {
        uint32_t kind;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* oldName;
        bool queued;
        uint32_t queuedKind;
        const wchar_t* queuedName;
        DWORD attributes;
        uint64_t size;
    } cases[] = {
        // Removals cannot be looked up: queued unless below the folder on view.
        {CHANGE_REMOVED, L"C:\\r\\cur\\", L"gone", L"", true, CHANGE_REMOVED, L"gone", 0, 0},
        {CHANGE_REMOVED, L"C:\\r\\other\\", L"gone", L"", true, CHANGE_REMOVED, L"gone", 0, 0},
        {CHANGE_REMOVED, L"C:\\r\\", L"cur", L"", true, CHANGE_REMOVED, L"cur", 0, 0},
        {CHANGE_REMOVED, L"C:\\r\\cur\\sub\\", L"x", L"", false},
        // Files only in the current folder (letter case ignored), while they exist.
        {CHANGE_ADDED, L"C:\\r\\cur\\", L"f.txt", L"", true, CHANGE_ADDED, L"f.txt", FILE_ATTRIBUTE_ARCHIVE, 5},
        {CHANGE_MODIFIED, L"c:\\R\\CUR", L"f.txt", L"", true, CHANGE_MODIFIED, L"f.txt", FILE_ATTRIBUTE_ARCHIVE, 5},
        {CHANGE_ADDED, L"C:\\r\\other\\", L"g.txt", L"", false},
        {CHANGE_ADDED, L"C:\\r\\cur\\", L"vanished.txt", L"", false},
        {CHANGE_MODIFIED, L"C:\\r\\cur\\", L"vanished.txt", L"", false},
        // Folders wherever they are; one that cannot be listed is marked locked.
        {CHANGE_ADDED, L"C:\\r\\other\\", L"dir", L"", true, CHANGE_ADDED, L"dir", FILE_ATTRIBUTE_DIRECTORY, 0},
        {CHANGE_MODIFIED, L"C:\\r\\other\\", L"locked", L"", true, CHANGE_MODIFIED, L"locked",
         FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED, 0},
        // Renames look up the new name; one already gone again still removes the old name.
        {CHANGE_RENAMED, L"C:\\r\\cur\\", L"f.txt", L"old.txt", true, CHANGE_RENAMED, L"f.txt", FILE_ATTRIBUTE_ARCHIVE, 5},
        {CHANGE_RENAMED, L"C:\\r\\cur\\", L"tmp.txt", L"old.txt", true, CHANGE_REMOVED, L"old.txt", 0, 0},
        {CHANGE_RENAMED, L"C:\\r\\cur\\", L"tmp.txt", L"", false},
        {CHANGE_RENAMED, L"C:\\r\\other\\", L"g.txt", L"h.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.folder << " " << c.name);
        EXPECT_EQ(UPDATE_SetFileThreadBuffer(root, c.kind, c.folder, c.name, c.oldName), c.queued);
        std::vector<ChangeEvent> queued = PendingChanges().TakeAll();
        // TakeAll empties the queue, so a row cannot see the events of the one before.
        ASSERT_EQ(queued.size(), c.queued ? 1u : 0u);
        if (!c.queued)
            continue;
        const ChangeEvent& e = queued[0];
        EXPECT_EQ(e.root, root);
        EXPECT_EQ(e.kind, c.queuedKind);
        EXPECT_EQ(e.name, c.queuedName);
        // The folder is queued with a trailing backslash even when it came without one, as in the
        // row with c:\R\CUR.
        EXPECT_EQ(e.folder.back(), L'\\');
        // A rename that was turned into a removal carries the old name as its name and leaves
        // oldName empty.
        EXPECT_EQ(e.oldName, e.kind == CHANGE_RENAMED ? c.oldName : L"");
        EXPECT_EQ(e.attributes, c.attributes);
        EXPECT_EQ(e.size, c.size);
        // The write time comes from the lookup, so it is set except for removals, which have
        // nothing on disk to look up.
        EXPECT_EQ(e.lastWrite != 0, e.kind != CHANGE_REMOVED);
    }
}

// f.txt exists but is a file, and with no folder on view no list could show it. The removal below
// cur\sub, refused in the table above, is queued here because there is no current folder for it to
// lie below.
TEST_F(ChangeFilterTest, WithoutACurrentFolderOnlyFoldersAndRemovalsAreQueued)
{
    SetMonitoredCurrentFolder({});
    EXPECT_FALSE(UPDATE_SetFileThreadBuffer(root, CHANGE_ADDED, L"C:\\r\\cur\\", L"f.txt", {}));
    EXPECT_TRUE(UPDATE_SetFileThreadBuffer(root, CHANGE_ADDED, L"C:\\r\\cur\\", L"sub", {}));
    EXPECT_TRUE(UPDATE_SetFileThreadBuffer(root, CHANGE_REMOVED, L"C:\\r\\cur\\sub\\", L"x", {}));
    EXPECT_EQ(PendingChanges().Size(), 2u);
}

TEST_F(ChangeFilterTest, ABufferOfTheWatchIsQueuedWithFullPaths)
{
    // added "cur\f.txt", removed "other\g.txt", rename "cur\a" -> "cur\f.txt"
    std::vector<uint8_t> bytes;
    // Builds one record as ReadDirectoryChangesW lays it out: offset of the next record (0 for the
    // last), action, name length in bytes, then the name without a terminator. Records are padded
    // to four bytes: "cur\f.txt" has 9 characters, so 12 + 18 = 30 bytes round up to 32.
    auto add = [&](uint32_t action, const std::u16string& name, bool last) {
        size_t at = bytes.size();
        size_t length = (12 + name.size() * 2 + 3) / 4 * 4;
        bytes.resize(at + length);
        uint32_t header[3] = {last ? 0u : static_cast<uint32_t>(length), action, static_cast<uint32_t>(name.size() * 2)};
        std::memcpy(&bytes[at], header, sizeof header);
        std::memcpy(&bytes[at + 12], name.data(), name.size() * 2);
    };
    add(1, u"cur\\f.txt", false);
    add(2, u"other\\g.txt", false);
    // Actions 4 and 5 are the old and new half of one rename, and they follow each other in the
    // buffer.
    add(4, u"cur\\a", false);
    add(5, u"cur\\f.txt", true);
    MonitoredRoot monitored{root, L"C:\\r\\", 1};
    // Four records give three changes, because the two halves of the rename are joined.
    EXPECT_EQ(QueueNotifications(monitored, bytes.data(), bytes.size()), 3u);
    std::vector<ChangeEvent> queued = PendingChanges().TakeAll();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].Path(), L"C:\\r\\cur\\f.txt");
    EXPECT_EQ(queued[1].Path(), L"C:\\r\\other\\g.txt");
    EXPECT_EQ(queued[1].kind, CHANGE_REMOVED);
    EXPECT_EQ(queued[2].kind, CHANGE_RENAMED);
    // The old name is stored without its folder: "cur\a" becomes "a".
    EXPECT_EQ(queued[2].oldName, L"a");
}

// With a limit of 3, the fourth push clears the queue and leaves one rescan, which also stands for
// the change that did not fit. "after" is then queued behind it, and the explicit rescan adds
// nothing, so two events remain.
TEST(ChangeQueueTest, TooManyWaitingChangesGiveWayToOneRescan)
{
    ChangeQueue queue(3);
    RootRecord* root = &Root(61);
    for (int i = 0; i < 3; ++i)
        queue.Push(ChangeEvent{root, CHANGE_ADDED, L"C:\\", std::to_wstring(i)});
    EXPECT_EQ(queue.Size(), 3u);
    queue.Push(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"one too many"});
    queue.Push(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"after"});
    queue.Push(ChangeEvent{root, CHANGE_RESCAN});
    std::vector<ChangeEvent> taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].kind, CHANGE_RESCAN);
    EXPECT_EQ(taken[0].root, root);
    EXPECT_EQ(taken[1].name, L"after");  // the second rescan was covered by the waiting one

    // Once taken, a new loss needs a new rescan.
    queue.Push(ChangeEvent{root, CHANGE_RESCAN});
    std::vector<ChangeEvent> batch;
    batch.push_back(ChangeEvent{root, CHANGE_RESCAN});
    batch.push_back(ChangeEvent{root, CHANGE_REMOVED, L"C:\\", L"x"});
    // Append follows the same rule as Push: the rescan in the batch is covered by the one already
    // waiting, and only the removal is added.
    queue.Append(std::move(batch));
    taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].kind, CHANGE_RESCAN);
    EXPECT_EQ(taken[1].kind, CHANGE_REMOVED);
}

// Changes wait in two places, the pending queue and the handed-over one. One event is put in each,
// so a release that emptied only one of them would fail here.
TEST_F(ChangeFilterTest, ReleasingDropsQueuedAndHandedOverChanges)
{
    UPDATE_SetFileThreadBuffer(root, CHANGE_REMOVED, L"C:\\r\\cur\\", L"a", {});
    HandedOverChanges().Push(ChangeEvent{root, CHANGE_REMOVED, L"C:\\r\\cur\\", L"b"});
    EXPECT_TRUE(ChangesWaiting());
    UPDATE_ReleaseFileThreadBuffer();
    EXPECT_FALSE(ChangesWaiting());
    EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_MON_BUFFER)).empty());
}

TEST_F(ChangeFilterTest, TheCallbackIsOneShotAndRunsWithoutTheQueueLock)
{
    int calls = 0;
    bool answer = false;
    // The callback holds answer by reference, so the test can change its verdict between offers
    // without setting it again.
    UPDATE_SetCallbackThreadBuffer(CHANGE_RENAMED, [&](const ChangeEvent& e) {
        ++calls;
        EXPECT_EQ(e.name, L"new");
        // No owner may be recorded for the buffer lock while the callback runs; a callback is then
        // free to use functions that take it.
        EXPECT_TRUE(OwnerLabels(MutexSlot(LOCK_MON_BUFFER)).empty());
        return answer;
    });
    OfferToChangeCallback(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"new"});
    EXPECT_EQ(calls, 0);  // another kind
    OfferToChangeCallback(ChangeEvent{root, CHANGE_RENAMED, L"C:\\", L"new"});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ChangeCallbackSet());  // not satisfied yet
    // Returning true means the callback has what it waited for and is removed, so the fourth offer
    // no longer raises calls.
    answer = true;
    OfferToChangeCallback(ChangeEvent{root, CHANGE_RENAMED, L"C:\\", L"new"});
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ChangeCallbackSet());
    OfferToChangeCallback(ChangeEvent{root, CHANGE_RENAMED, L"C:\\", L"new"});
    EXPECT_EQ(calls, 2);
}

// The first callback installs a second one and then returns true. Removal after a true answer must
// concern only the callback that ran; otherwise the newly set one would be lost before its first
// offer.
TEST_F(ChangeFilterTest, ACallbackReplacedWhileItRunsStays)
{
    bool secondCalled = false;
    UPDATE_SetCallbackThreadBuffer(CHANGE_ADDED, [&](const ChangeEvent&) {
        UPDATE_SetCallbackThreadBuffer(CHANGE_ADDED, [&](const ChangeEvent&) { return secondCalled = true; });
        return true;
    });
    OfferToChangeCallback(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"x"});
    EXPECT_TRUE(ChangeCallbackSet());
    OfferToChangeCallback(ChangeEvent{root, CHANGE_ADDED, L"C:\\", L"x"});
    EXPECT_TRUE(secondCalled);
    EXPECT_FALSE(ChangeCallbackSet());
}

// Opening a watch takes time, and the user may pick another root meanwhile. The generation in the
// snapshot tells the two selections apart: clearing with the first one's generation does nothing
// once the second is set.
TEST(MonitoredRootTest, AFailedWatchClearsOnlyTheRootThatFailed)
{
    RootRecord& first = Root(62);
    RootRecord& second = Root(63);
    first.path = L"C:\\first\\";
    second.path = L"C:\\second";
    SetMonitoredRoot(&first);
    MonitoredRoot failed = MonitoredRootSnapshot();
    EXPECT_EQ(failed.path, L"C:\\first\\");
    SetMonitoredRoot(&second);  // selected while the watch on the first was being opened
    EXPECT_FALSE(ClearMonitoredRootIf(failed.generation));
    EXPECT_EQ(MonitoredRootRecord(), &second);
    // The second path was given without a trailing backslash; the snapshot adds it.
    EXPECT_EQ(MonitoredRootSnapshot().path, L"C:\\second\\");
    EXPECT_TRUE(ClearMonitoredRootIf(MonitoredRootSnapshot().generation));
    EXPECT_EQ(MonitoredRootRecord(), nullptr);
    first.path.clear();
    second.path.clear();
}

} // namespace
} // namespace zrx
