/*
 * Lists and examines real folders in a temporary directory. It pins down how an empty folder
 * differs from a missing one, which details a record carries, and that paths beyond the plain
 * Windows limit work. Listings go through one helper that collects the names and sorts them.
 */
#include "zrx/browse/DirectoryListing.h"

#include "common/LongPath.h"
#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zrx {
namespace {

// Sorted, because the order in which a file system hands out entries is not fixed. The callback
// returns true to keep the listing going.
std::vector<std::wstring> Names(const std::wstring& folder, bool foldersOnly, bool* ok = nullptr)
{
    std::vector<std::wstring> names;
    bool listed = Lister().List(folder, foldersOnly, [&](const FindRecord& r) {
        names.push_back(r.name);
        return true;
    });
    if (ok)
        *ok = listed;
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DirectoryListingTest, ListsEntriesWithTheirDetailsWithoutDots)
{
    test::TempDir dir(L"listing");
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    ASSERT_TRUE(test::WriteFileBytes(dir / L"a.txt", std::string(1234, 'x')));
    EXPECT_EQ(Names(dir.path(), false), (std::vector<std::wstring>{L"a.txt", L"sub"}));
    FindRecord record;
    ASSERT_TRUE(Lister().Examine(dir / L"a.txt", record));
    EXPECT_EQ(record.name, L"a.txt");
    EXPECT_EQ(record.size, 1234u);
    EXPECT_FALSE(record.attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(record.lastWrite, 0u);
    // The trailing backslash must not end up in the name, nor leave it empty.
    ASSERT_TRUE(Lister().Examine(dir / L"sub\\", record));
    EXPECT_EQ(record.name, L"sub");
    EXPECT_TRUE(record.attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(Lister().Examine(dir / L"gone", record));

    bool ok = false;
    EXPECT_TRUE(Names(dir / L"sub", false, &ok).empty());
    EXPECT_TRUE(ok);  // an empty folder lists
    EXPECT_TRUE(Lister().CanList(dir / L"sub"));
    // The names are empty here too, so the result of List is what tells a failure from an empty
    // folder.
    Names(dir / L"missing", false, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Lister().CanList(dir / L"missing"));
}

TEST(DirectoryListingTest, FoldersDeeperThanThePlainPathLimitAreListed)
{
    test::TempDir dir(L"deep");
    std::wstring path = dir.path();
    // Each round adds a separator and 40 letters, so the path ends at 300 characters or more, past
    // MAX_PATH (260). CreateDirectoryW needs the LongPath form for that, while the lister gets the
    // plain path.
    while (path.size() < 300) {
        path = JoinPath(path, std::wstring(40, L'd'));
        ASSERT_TRUE(::CreateDirectoryW(LongPath(path).c_str(), nullptr)) << ::GetLastError();
    }
    ASSERT_TRUE(::CreateDirectoryW(LongPath(JoinPath(path, L"leaf")).c_str(), nullptr));
    EXPECT_EQ(Names(path, true), std::vector<std::wstring>{L"leaf"});
    FindRecord record;
    EXPECT_TRUE(Lister().Examine(JoinPath(path, L"leaf"), record));
}

} // namespace
} // namespace zrx
