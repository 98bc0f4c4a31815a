/*
 * Checks which local shares make a folder count as shared, and which picture such a folder gets,
 * by loading a fixed share list and asking about paths.
 */
#include <gtest/gtest.h>

#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/ImageSet.h"

namespace {

using namespace zrx;

TEST(SharedFolders, KeepsVisibleSharesAndComparesWithoutCase)
{
    SharedFolders shared;
    shared.Load({{L"Public", L"C:\\Users\\Public"},
                 {L"C$", L"C:\\"},
                 {L"ADMIN$", L"C:\\Windows"},
                 {L"Data", L"D:\\Data\\"},
                 {L"Printer", L""}});
    // C$ and ADMIN$ are hidden by their dollar sign and Printer has no path, so two of the five
    // entries stay.
    EXPECT_EQ(shared.Count(), 2u);
    EXPECT_TRUE(shared.IsShared(L"c:\\users\\public\\"));
    EXPECT_TRUE(shared.IsShared(L"C:\\Users\\Public"));
    EXPECT_TRUE(shared.IsShared(L"d:\\DATA"));
    EXPECT_FALSE(shared.IsShared(L"C:\\"));
    EXPECT_FALSE(shared.IsShared(L"C:\\Windows\\"));
    // Only the shared folder itself matches, not a folder below it.
    EXPECT_FALSE(shared.IsShared(L"C:\\Users\\Public\\Music\\"));
    EXPECT_FALSE(shared.IsShared(L""));
}

TEST(SharedFolders, PicksTheFolderPicture)
{
    SharedFolders shared;
    shared.Load({{L"Data", L"D:\\Data"}});
    EXPECT_EQ(FolderImageIndex(L"D:\\Data\\", false, shared), kImgSharedFolder);
    // Locked wins over shared when both hold.
    EXPECT_EQ(FolderImageIndex(L"D:\\Data\\", true, shared), kImgLockedFolder);
    EXPECT_EQ(FolderImageIndex(L"D:\\Other\\", false, shared), kImgFolder);
}

TEST(SharedFolders, EnumerationFailsQuietly)
{
    // Wine has no share list (error 50); Windows may have shares. Either way no crash, and
    // hidden shares never come back as shared folders.
    SharedFolders shared;
    shared.Load(EnumerateLocalShares());
    EXPECT_FALSE(shared.IsShared(L"C:\\Windows\\"));
}

} // namespace
