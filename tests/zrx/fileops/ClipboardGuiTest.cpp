// Cut, Copy and Paste through the real clipboard, the marks it drives, and a clipboard emptied
// by another process.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/fileops/Clipboard.h"
#include "zrx/fileops/CopyJob.h"
#include "zrx/fileops/DropFiles.h"
#include "zrx/fileops/DropList.h"

namespace zrx {
namespace {

// Runs in a process of its own, started by name through StartHelper, and its result comes back as
// the exit code: 0 for emptied, 2 if the clipboard could not be opened, 3 if emptying failed.
int EmptyClipboardHelper(const std::vector<std::wstring>&)
{
    if (!::OpenClipboard(nullptr))
        return 2;
    bool emptied = ::EmptyClipboard() != FALSE;
    ::CloseClipboard();
    return emptied ? 0 : 3;
}
// Initialised before the tests run, so the name is known by then; it must equal the one passed to
// StartHelper.
const bool registered = test::RegisterHelper(L"empty-clipboard", EmptyClipboardHelper);

// The clipboard's drop list and effect as another program would read them.
struct Placed {
    std::vector<std::wstring> paths;
    std::optional<DWORD> effect;
};
// If the clipboard cannot be opened, the result has no paths and no effect, which a comparison in
// the tests then reports.
Placed ReadPlaced()
{
    Placed placed;
    if (!::OpenClipboard(nullptr))
        return placed;
    placed.paths = ReadDropPaths(::GetClipboardData(CF_HDROP));
    UINT format = ::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT);
    if (HGLOBAL data = ::GetClipboardData(format)) {
        // The lock ends with this block, before the clipboard is closed; the memory belongs to the
        // clipboard and must not be freed here.
        GlobalLockScope<DWORD> lock(data);
        if (lock.get())
            placed.effect = *lock.get();
    }
    ::CloseClipboard();
    return placed;
}

// A drop list without an effect, as a program that only knows the plain format puts it.
void PlaceForeignList(const std::vector<std::u16string>& paths)
{
    std::vector<uint8_t> block = BuildDropList(paths);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
    {
        // The inner block unlocks the memory before it is handed to the clipboard.
        GlobalLockScope<uint8_t> lock(memory);
        std::memcpy(lock.get(), block.data(), block.size());
    }
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // After success the system owns the memory, so nothing here frees it.
    ASSERT_NE(::SetClipboardData(CF_HDROP, memory), nullptr);
    ::CloseClipboard();
}

// Copies unit by unit, which is enough because wchar_t has 16 bits on Windows.
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

class ClipboardGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_main.reset(::CreateWindowExW(0, L"STATIC", L"Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                       nullptr, nullptr));
        App().mainWindow = s_main.get();
        ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
        LoadFurtherImageLists();
        Ui().dialogOpenDelay = 5000;  // short jobs make no dialog
    }
    static void TearDownTestSuite()
    {
        FreeImageSet();
        App().mainWindow = nullptr;
        s_main.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW((dir / L"src").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((dir / L"src\\sub").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((dir / L"dst").c_str(), nullptr));
        ASSERT_TRUE(test::WriteFileBytes(dir / L"src\\a.txt", "abc"));
        ASSERT_TRUE(test::WriteFileBytes(dir / L"src\\sub\\b.txt", "bb"));
    }
    NameList Names() const { return {{L"a.txt", false}, {L"sub", true}}; }

    static inline UniqueWindow s_main;
    test::TempDir dir{L"clipboard"};
};

TEST_F(ClipboardGui, CopyAndCutPlaceTheListAndTheirEffect)
{
    // 5 is the copy effect 1 together with the link effect 4; 2 is the move effect.
    const struct { uint32_t mode; DWORD effect; } cases[] = {{kJobCopy, 5}, {kJobMove, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(CopyToClipboard(s_main.get(), dir / L"src\\", Names(), c.mode));
        Placed placed = ReadPlaced();
        // On the clipboard the folder is marked by a trailing backslash. The reader turns it into
        // a name without one, plus IsFolder.
        EXPECT_EQ(placed.paths, (std::vector<std::wstring>{dir / L"src\\a.txt", dir / L"src\\sub\\"}));
        EXPECT_EQ(placed.effect, c.effect);
        ClipboardFiles files = ReadClipboardFiles();
        ASSERT_EQ(files.list.size(), 2u);
        EXPECT_EQ(files.list[1].name, L"sub");
        EXPECT_TRUE(files.list[1].IsFolder());
        EXPECT_EQ(files.mode, c.mode);
    }
}

TEST_F(ClipboardGui, PasteCopiesAfterCopyMovesAfterCutAndCopiesAForeignList)
{
    ASSERT_TRUE(CopyToClipboard(s_main.get(), dir / L"src\\", Names(), kJobCopy));
    // The expected results differ by case: 1 after Copy or for a foreign list, 2 after Cut, 0 when
    // no job ran.
    EXPECT_EQ(PasteFromClipboard(dir / L"dst\\"), 1);
    EXPECT_EQ(test::ReadFileBytes(dir / L"dst\\a.txt"), "abc");
    EXPECT_EQ(test::ReadFileBytes(dir / L"dst\\sub\\b.txt"), "bb");
    EXPECT_TRUE(test::FileExists(dir / L"src\\a.txt"));
    // The paste leaves the clipboard as it was, and closed.
    EXPECT_EQ(ReadPlaced().effect, kEffectCopy);
    EXPECT_EQ(::GetOpenClipboardWindow(), nullptr);

    // The destination is emptied first, so that the second paste meets no entry of the same name.
    test::RemoveTree(dir / L"dst\\sub");
    ::DeleteFileW((dir / L"dst\\a.txt").c_str());
    ASSERT_TRUE(CopyToClipboard(s_main.get(), dir / L"src\\", Names(), kJobMove));
    EXPECT_EQ(PasteFromClipboard(dir / L"dst\\"), 2);
    EXPECT_EQ(test::ReadFileBytes(dir / L"dst\\sub\\b.txt"), "bb");
    EXPECT_FALSE(test::FileExists(dir / L"src\\a.txt"));
    EXPECT_FALSE(test::FileExists(dir / L"src\\sub"));

    // No effect: a copy. Entries that are gone are left out; none left runs no job.
    PlaceForeignList({U16(dir / L"dst\\a.txt"), U16(dir / L"gone.txt")});
    ASSERT_TRUE(::CreateDirectoryW((dir / L"again").c_str(), nullptr));
    EXPECT_EQ(PasteFromClipboard(dir / L"again\\"), 1);
    EXPECT_EQ(test::ReadFileBytes(dir / L"again\\a.txt"), "abc");
    // The source still exists, which shows that a list without an effect was not moved.
    EXPECT_TRUE(test::FileExists(dir / L"dst\\a.txt"));
    PlaceForeignList({U16(dir / L"gone.txt")});
    EXPECT_EQ(PasteFromClipboard(dir / L"again\\"), 0);
}

TEST_F(ClipboardGui, ReadingADropListLeavesOutWhatIsGoneAndReleasesWhenAsked)
{
    NameList names{{L"a.txt", false}, {L"gone.txt", false}, {L"sub", true}};
    for (bool release : {false, true}) {
        UniqueHGlobal block = MakeDropListMemory(dir / L"src\\", names);
        ASSERT_TRUE(block);
        // Starts with a stale entry: the reader must replace the content, not append to it, so the
        // size is 2 and not 3.
        PathList list{{L"stale", L"x"}};
        EXPECT_TRUE(ReadFileDropList(block.get(), list, release));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].FullPath(), dir / L"src\\a.txt");
        EXPECT_EQ(list[1].folder, dir / L"src\\");
        EXPECT_EQ(list[1].name, L"sub");
        // With release set the block is already freed, so the owner has to let go of it or it
        // would be freed twice. Otherwise the handle must still be valid, which a size other than
        // 0 shows.
        if (release)
            block.release();  // freed by the reader
        else
            EXPECT_NE(::GlobalSize(block.get()), 0u);
    }
    // A list whose entries are all gone counts as failure, the same as a null handle.
    UniqueHGlobal none = MakeDropListMemory(dir / L"src\\", {{L"gone.txt", false}});
    PathList list;
    EXPECT_FALSE(ReadFileDropList(none.get(), list, false));
    EXPECT_FALSE(ReadFileDropList(nullptr, list, false));
}

TEST_F(ClipboardGui, MarksFollowTheFolderOfTheFirstEntry)
{
    auto list = [&](std::vector<std::wstring> paths) { return PathListFromPaths(paths); };
    std::wstring src = dir / L"src\\";
    // The folder of the first entry, src, decides: dst lies one level higher and gets no key. Keys
    // are upper case and end in a backslash for files and folders alike.
    std::set<std::wstring> keys = ClipboardMarkKeys(list({src + L"a.txt", src + L"sub", dir / L"dst"}));
    std::wstring upper = src;
    ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_EQ(keys, (std::set<std::wstring>{upper + L"A.TXT\\", upper + L"SUB\\"}));
    EXPECT_TRUE(ClipboardMarkKeys({}).empty());
}

TEST_F(ClipboardGui, MarksAndPasteFollowTheClipboardAcrossProcesses)
{
    // Paste needs its handler to be enabled; the menu shows the state.
    RegisterClipboardCommands();
    HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_STRING, IDM_PASTE, L"Paste");
    ::SetMenu(s_main.get(), menu);
    // Reads the state from the menu itself, so it shows whether the update reached the main
    // window's menu.
    auto pasteGreyed = [&] { return (::GetMenuState(menu, IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED) != 0; };

    ASSERT_TRUE(CopyToClipboard(s_main.get(), dir / L"src\\", Names(), kJobCopy));
    UpdateClipboardMarks();
    EXPECT_TRUE(ClipboardPasteAvailable());
    EXPECT_FALSE(pasteGreyed());
    // The name differs in case from the file on disk and must still match; the folder that holds
    // the entries is not marked itself.
    EXPECT_TRUE(IsClipboardMarked(dir / L"src\\A.txt"));
    EXPECT_TRUE(IsClipboardMarked(dir / L"src\\sub"));
    EXPECT_FALSE(IsClipboardMarked(dir / L"src"));

    HANDLE helper = test::StartHelper(L"empty-clipboard", {});
    ASSERT_NE(helper, nullptr);
    UniqueHandle owned(helper);
    ASSERT_EQ(::WaitForSingleObject(helper, 30000), WAIT_OBJECT_0);
    // Starts at a value that the helper does not return, so a failed query of the exit code cannot
    // pass as success.
    DWORD code = 1;
    ::GetExitCodeProcess(helper, &code);
    ASSERT_EQ(code, 0u);
    // The main window here is a plain STATIC without a handler for clipboard changes, so the test
    // calls the update itself.
    UpdateClipboardMarks();
    EXPECT_FALSE(ClipboardPasteAvailable());
    EXPECT_TRUE(pasteGreyed());
    EXPECT_FALSE(IsClipboardMarked(dir / L"src\\a.txt"));
    ::SetMenu(s_main.get(), nullptr);
    ::DestroyMenu(menu);
}

TEST_F(ClipboardGui, AClipboardHeldForAMomentByAnotherIsWaitedFor)
{
    // Right after a change other programs open the clipboard to look; the marks must not be
    // cleared because one of them still held it when the change was announced.
    ASSERT_TRUE(CopyToClipboard(s_main.get(), dir / L"src\\", Names(), kJobCopy));
    // 0 until the thread has tried, 1 once it holds the clipboard, -1 if it could not open it.
    std::atomic<int> held{0};
    std::thread holder([&] {
        if (!::OpenClipboard(nullptr)) {
            held = -1;
            return;
        }
        // Set after the clipboard is open, so the update below starts while it is held, for about
        // 80 ms.
        held = 1;
        ::Sleep(80);
        ::CloseClipboard();
    });
    while (held == 0)
        ::Sleep(1);
    if (held < 0) {
        // The thread must be joined before the skip returns from the test; destroying a joinable
        // thread ends the process.
        holder.join();
        GTEST_SKIP() << "another thread cannot hold the clipboard here";
    }
    UpdateClipboardMarks();
    holder.join();
    EXPECT_TRUE(ClipboardPasteAvailable());
    EXPECT_TRUE(IsClipboardMarked(dir / L"src\\a.txt"));
}

} // namespace
} // namespace zrx
