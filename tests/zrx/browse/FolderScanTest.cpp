/*
 * Checks a scan that reads one folder into a list of records, counts its folders and files, and is
 * kept so that the next request for the same folder needs no disk access. The tests run on an
 * in-memory lister that logs its List calls, which tells a fresh reading from an answer out of the
 * kept scan. ScanFolder returns false when the scan already holds the folder, while a folder that
 * cannot be listed is told by the failed field. One test installs the fake through SetLister and
 * takes it out again before it reads the real disk.
 */
#include "zrx/browse/FolderScan.h"

#include "common/LongPath.h"
#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

#include <map>

namespace zrx {
namespace {

// A folder tree in memory; folders named in `unlistable` cannot be listed.
class FakeLister : public DirectoryLister {
public:
    std::map<std::wstring, std::vector<FindRecord>> folders;  // key with trailing "\"
    std::vector<std::wstring> unlistable;
    // Holds the paths as the caller spelt them. Failed attempts are in it too, since the path is
    // added before the check.
    std::vector<std::wstring> listed;

    bool List(const std::wstring& folder, bool, const std::function<bool(const FindRecord&)>& each) override
    {
        listed.push_back(folder);
        if (Unlistable(folder))
            return false;
        // The index operator makes an empty entry for an unknown folder, so a path without an
        // entry lists as empty and does not fail.
        for (const FindRecord& record : folders[WithTrailingSlash(folder)])
            if (!each(record))
                break;
        return true;
    }
    bool CanList(const std::wstring& folder) override { return !Unlistable(folder); }
    bool Examine(const std::wstring&, FindRecord&) override { return false; }

private:
    // SameFolder is used because the entries have no trailing backslash, while the folder asked
    // for may have one.
    bool Unlistable(const std::wstring& folder)
    {
        for (const std::wstring& u : unlistable)
            if (SameFolder(u, folder))
                return true;
        return false;
    }
};

// Tests address the records by position: open is 0, closed is 1, a.txt is 2. One folder and one
// file are hidden, and closed is the folder that cannot be listed.
std::shared_ptr<FakeLister> Fixture()
{
    auto fake = std::make_shared<FakeLister>();
    fake->folders[L"C:\\data\\"] = {
        test::RecordOf({L"open", true}), test::RecordOf({L"closed", true}),
        test::RecordOf({L"a.txt", false, 10}), test::RecordOf({L"h.txt", false, 1, 0, FILE_ATTRIBUTE_HIDDEN}),
        test::RecordOf({L"hiddendir", true, 0, 0, FILE_ATTRIBUTE_HIDDEN}),
    };
    fake->unlistable = {L"C:\\data\\closed", L"C:\\broken"};
    return fake;
}

TEST(FolderScanTest, ScansOnceMarksUnlistableFoldersAndCountsByFilter)
{
    auto fake = Fixture();
    FolderScan scan;
    EXPECT_TRUE(ScanFolder(scan, L"C:\\data", *fake));
    EXPECT_EQ(scan.path, L"C:\\data\\");
    ASSERT_EQ(scan.records.size(), 5u);
    EXPECT_EQ(scan.folders, 3);
    EXPECT_EQ(scan.files, 2);
    EXPECT_FALSE(scan.records[0].attributes & ATTR_LOCKED);
    EXPECT_TRUE(scan.records[1].attributes & ATTR_LOCKED);
    // The first mask shows everything, 3 folders and 2 files. Without the 0x2 bit hiddendir and
    // h.txt drop out, leaving 2 and 1. Without 0x20000000 the locked folder closed goes too,
    // leaving 1 and 1.
    EXPECT_EQ(VisibleCounts(scan, 0x20000006), (ScanCounts{3, 2}));
    EXPECT_EQ(VisibleCounts(scan, 0x20000004), (ScanCounts{2, 1}));
    EXPECT_EQ(VisibleCounts(scan, 0x4), (ScanCounts{1, 1}));

    // The same folder again, spelt differently: no enumeration.
    size_t lists = fake->listed.size();
    EXPECT_FALSE(ScanFolder(scan, L"c:\\DATA\\", *fake));
    EXPECT_EQ(fake->listed.size(), lists);
    // Forgotten (a listing that must read the disk): enumerated again.
    ForgetScan(scan);
    EXPECT_TRUE(ScanFolder(scan, L"C:\\data\\", *fake));
    EXPECT_EQ(scan.records.size(), 5u);
}

TEST(FolderScanTest, AFolderThatCannotBeListedIsAFailureNotAnEmptyFolder)
{
    auto fake = Fixture();
    fake->folders[L"C:\\empty\\"] = {};
    FolderScan scan;
    ScanFolder(scan, L"C:\\empty\\", *fake);
    EXPECT_FALSE(scan.failed);
    EXPECT_TRUE(scan.records.empty());
    ScanFolder(scan, L"C:\\broken\\", *fake);
    EXPECT_TRUE(scan.failed);
    EXPECT_TRUE(scan.records.empty());
    // A failed folder is tried again next time.
    fake->unlistable.clear();
    fake->folders[L"C:\\broken\\"] = {test::RecordOf({L"x"})};
    EXPECT_TRUE(ScanFolder(scan, L"C:\\broken\\", *fake));
    EXPECT_FALSE(scan.failed);
    EXPECT_EQ(scan.records.size(), 1u);
}

TEST(FolderScanTest, AStoppedScanIsForgotten)
{
    auto fake = Fixture();
    FolderScan scan;
    int steps = 0;
    // True for the first two steps and false at the third. Here false means stop, the reverse of
    // the cancelled hook of a folder pass.
    ScanFolder(scan, L"C:\\data\\", *fake, [&] { return ++steps < 3; });
    // With the path still set, the next request would take the partial records for the whole
    // folder.
    EXPECT_TRUE(scan.path.empty());
    EXPECT_TRUE(scan.records.empty());
    EXPECT_TRUE(ScanFolder(scan, L"C:\\data\\", *fake));
    EXPECT_EQ(scan.records.size(), 5u);
}

TEST(FolderScanTest, FollowsTheChangesMadeToTheList)
{
    auto fake = Fixture();
    FolderScan scan;
    ScanFolder(scan, L"C:\\data\\", *fake);
    ScanAdd(scan, test::RecordOf({L"new.txt", false, 3}));
    EXPECT_EQ(scan.files, 3);
    ScanUpdate(scan, test::RecordOf({L"a.txt", false, 99}));
    // Adding new.txt has not moved a.txt from position 2, and the update replaced its record in
    // place.
    EXPECT_EQ(scan.records[2].size, 99u);
    ScanRemove(scan, L"open");
    EXPECT_EQ(scan.folders, 2);
    // Five at the start, one added and one removed.
    EXPECT_EQ(scan.records.size(), 5u);
}

TEST(FolderScanTest, TheScanReadsThroughTheListingSeamWithTheLongPathForm)
{
    auto fake = Fixture();
    SetLister(fake);
    FolderScan scan;
    ScanFolder(scan, L"C:\\data\\");
    SetLister(nullptr);
    ASSERT_FALSE(fake->listed.empty());
    EXPECT_EQ(fake->listed.front(), L"C:\\data\\");
    EXPECT_EQ(scan.records.size(), 5u);

    // The real seam lists a folder deeper than the plain path limit.
    test::TempDir dir(L"deepscan");
    std::wstring path = dir.path();
    // A round adds up to 41 characters, so the path ends between 300 and 340, beyond the MAX_PATH
    // of 260.
    while (path.size() < 300) {
        path = JoinPath(path, std::wstring(40, L'd'));
        ASSERT_TRUE(::CreateDirectoryW(LongPath(path).c_str(), nullptr));
    }
    HANDLE file = ::CreateFileW(LongPath(JoinPath(path, L"deep.txt")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    FolderScan deep;
    ScanFolder(deep, path);
    EXPECT_FALSE(deep.failed);
    ASSERT_EQ(deep.records.size(), 1u);
    EXPECT_EQ(deep.records[0].name, L"deep.txt");
    ::DeleteFileW(LongPath(JoinPath(path, L"deep.txt")).c_str());
    // Works from the deepest folder upwards, because RemoveDirectoryW takes only empty folders;
    // the file had to go first for the same reason.
    while (path.size() > dir.path().size()) {
        ::RemoveDirectoryW(LongPath(path).c_str());
        path = path.substr(0, path.find_last_of(L'\\'));
    }
}

} // namespace
} // namespace zrx
