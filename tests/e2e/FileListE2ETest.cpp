// The real ZRX.exe lists a folder in the order of each sort command and follows the View
// commands for hidden and system entries, as read from its list view by another process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Names = std::vector<std::wstring>;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;

constexpr int kFileListId = 10002;
constexpr int kSortName = 1431, kSortExtension = 1432, kSortSize = 1433, kSortDate = 1434;
constexpr int kAscending = 1441, kDescending = 1442;
constexpr int kViewSystem = 1422, kViewHidden = 1423;

// Day `day` of a fixed month, so the date orders do not depend on when the test runs.
FILETIME Day(int day)
{
    SYSTEMTIME time{2024, 3, 0, static_cast<WORD>(day), 12, 0, 0, 0};
    FILETIME file{};
    ::SystemTimeToFileTime(&time, &file);
    return file;
}

bool SetWriteTime(const std::wstring& path, int day)
{
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILETIME time = Day(day);
    bool ok = ::SetFileTime(handle, nullptr, nullptr, &time) != FALSE;
    ::CloseHandle(handle);
    return ok;
}

class FileListE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = zrx::e2e::CopyProgramFolderInto(m_dir / L"program\\");
        ASSERT_FALSE(m_program.empty());
        const std::wstring data = m_dir / L"data\\";
        ASSERT_TRUE(::CreateDirectoryW(data.c_str(), nullptr));
        // Folders: natural order puts gamma9 before gamma10; dates give another order.
        const std::pair<const wchar_t*, int> folders[] = {{L"Alpha", 1}, {L"beta", 2}, {L"gamma9", 3}, {L"gamma10", 4}};
        for (const auto& [name, day] : folders)
            ASSERT_TRUE(::CreateDirectoryW((data + name).c_str(), nullptr));
        // Files: each key orders them differently.
        const struct {
            const wchar_t* name;
            size_t size;
            int day;
        } files[] = {{L"a.doc", 30, 3}, {L"b.txt", 10, 1}, {L"c.txt", 20, 5}, {L"README", 40, 2}, {L"e.profile", 50, 4},
                     {L"secret.txt", 5, 6}, {L"os.sys", 6, 7}};
        for (const auto& file : files) {
            ASSERT_TRUE(zrx::test::WriteFileBytes(data + file.name, std::string(file.size, 'x')));
            ASSERT_TRUE(SetWriteTime(data + file.name, file.day));
        }
        ::SetFileAttributesW((data + L"secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ::SetFileAttributesW((data + L"os.sys").c_str(), FILE_ATTRIBUTE_SYSTEM);
        for (const auto& [name, day] : folders)  // after the files: nothing inside changes them again
            ASSERT_TRUE(SetWriteTime(data + name, day));

        ASSERT_TRUE(m_zrx.Start(m_program, L"\"" + m_dir / L"data" + L"\"") && m_zrx.WaitUntilRunning());
        for (HWND list : zrx::e2e::FindDescendants(m_zrx.Window(), L"SysListView32"))
            if (::GetDlgCtrlID(list) == kFileListId)
                m_list = list;
        ASSERT_TRUE(m_list);
    }

    Names List() const { return zrx::e2e::RemoteListItems(m_zrx.Process(), m_list); }

    bool ListBecomes(const Names& expected)
    {
        return WaitFor([&] { return List() == expected; }, 10000);
    }

    zrx::test::TempDir m_dir{L"listing"};
    std::wstring m_program;
    zrx::e2e::ZrxProcess m_zrx;
    HWND m_list = nullptr;
};

TEST_F(FileListE2E, EntriesFollowEverySortCommandAndTheViewCommands)
{
    // The default mode (extension, ascending) with hidden and system entries shown.
    EXPECT_TRUE(ListBecomes({L"Alpha", L"beta", L"gamma9", L"gamma10", L"README", L"a.doc", L"e.profile", L"os.sys",
                             L"b.txt", L"c.txt", L"secret.txt"}))
        << ShowNames(List());

    // Hidden, then system entries leave the list, folders and other files keep their order.
    m_zrx.PostCommand(kViewHidden);
    EXPECT_TRUE(ListBecomes({L"Alpha", L"beta", L"gamma9", L"gamma10", L"README", L"a.doc", L"e.profile", L"os.sys",
                             L"b.txt", L"c.txt"}))
        << ShowNames(List());
    m_zrx.PostCommand(kViewSystem);
    EXPECT_TRUE(ListBecomes({L"Alpha", L"beta", L"gamma9", L"gamma10", L"README", L"a.doc", L"e.profile", L"b.txt",
                             L"c.txt"}))
        << ShowNames(List());

    const struct {
        int key;
        int direction;
        Names expected;
    } cases[] = {
        {kSortName, kAscending,
         {L"Alpha", L"beta", L"gamma9", L"gamma10", L"a.doc", L"b.txt", L"c.txt", L"e.profile", L"README"}},
        {kSortName, kDescending,
         {L"gamma10", L"gamma9", L"beta", L"Alpha", L"README", L"e.profile", L"c.txt", L"b.txt", L"a.doc"}},
        {kSortExtension, kDescending,
         {L"gamma10", L"gamma9", L"beta", L"Alpha", L"c.txt", L"b.txt", L"e.profile", L"a.doc", L"README"}},
        {kSortSize, kAscending,
         {L"Alpha", L"beta", L"gamma9", L"gamma10", L"b.txt", L"c.txt", L"a.doc", L"README", L"e.profile"}},
        {kSortSize, kDescending,
         {L"gamma10", L"gamma9", L"beta", L"Alpha", L"e.profile", L"README", L"a.doc", L"c.txt", L"b.txt"}},
        {kSortDate, kAscending,
         {L"Alpha", L"beta", L"gamma9", L"gamma10", L"b.txt", L"README", L"a.doc", L"e.profile", L"c.txt"}},
        {kSortDate, kDescending,
         {L"gamma10", L"gamma9", L"beta", L"Alpha", L"c.txt", L"e.profile", L"a.doc", L"README", L"b.txt"}},
    };
    for (const auto& c : cases) {
        m_zrx.PostCommand(c.key);
        m_zrx.PostCommand(c.direction);
        EXPECT_TRUE(ListBecomes(c.expected)) << c.key << "/" << c.direction << ": " << ShowNames(List());
    }
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"file-list"));

    // Both come back, at their places in the date order.
    m_zrx.PostCommand(kViewHidden);
    m_zrx.PostCommand(kViewSystem);
    EXPECT_TRUE(ListBecomes({L"gamma10", L"gamma9", L"beta", L"Alpha", L"os.sys", L"secret.txt", L"c.txt",
                             L"e.profile", L"a.doc", L"README", L"b.txt"}))
        << ShowNames(List());
    EXPECT_TRUE(m_zrx.Close());
}

} // namespace
