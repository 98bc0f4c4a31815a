/*
 * Runs the delete dialogs for real and works them from a second thread. DeleteItems keeps its
 * caller busy while a dialog is open, so each test starts a driver thread first; that thread finds
 * the window by class and caption, reads its controls and sends a button click or a key. The files
 * are real ones in a temporary folder, but the fixture replaces the shell call with a callback
 * that counts calls and removes the path itself. What the driver saw lands in mostly
 * unsynchronised variables, so the tests read them after joining the thread.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "common/Dialog.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/Settings.h"
#include "zrx/fileops/DeleteJob.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

using test::FileExists;
using test::TempDir;
using test::WriteFileBytes;

// Polls every 20 ms and returns null once the sleeps add up to the timeout: 5000 / 20 gives 250
// tries. With `visible` set, a window that exists but isn't shown yet doesn't count, so the driver
// can't act on a half-built dialog.
HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, bool visible, DWORD timeoutMs = 5000)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        HWND window = ::FindWindowW(className, caption);
        if (window && (!visible || ::IsWindowVisible(window)))
            return window;
        ::Sleep(20);
    }
    return nullptr;
}

// A missing control gives an empty string, because the buffer starts zeroed; text past 511
// characters is cut. The control belongs to the thread that runs the dialog, so that thread must
// be handling messages for the read to return.
std::wstring ItemText(HWND dialog, int id)
{
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

class DeleteDialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        SelectImageSet(test::DistDir(), L"Default");
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        Ui().dialogFont = m_font.get();
        // Ui() holds plain handles while m_font keeps ownership, hence the reset in TearDown,
        // which runs before the members are destroyed.
        Ui().normalFont = m_font.get();
        Ui().appName = L"Zorix";
        m_main.reset(::CreateWindowExW(0, L"STATIC", L"Zorix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                                       nullptr, nullptr, nullptr, nullptr));
        Ui().mainWindow = m_main.get();
        Settings().deletetrash = 0;
        SetFiles(nullptr);
        // Runs on the job's worker. The path may be a folder or a file, so both removals are tried
        // and the one that doesn't fit simply fails; 0 tells the job the shell succeeded.
        SetShellFileOperation([this](SHFILEOPSTRUCTW& operation) {
            ++shellCalls;
            // Called before anything is removed, so a test can hold the job with the item still on
            // disk.
            if (onShell)
                onShell();
            std::wstring path = operation.pFrom;
            test::RemoveTree(path);
            ::DeleteFileW(path.c_str());
            return 0;
        });
        ASSERT_TRUE(::CreateDirectoryW((dir / L"Folder").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(dir / L"Folder\\in.txt", "i"));
        ASSERT_TRUE(WriteFileBytes(dir / L"file.txt", "f"));
    }
    void TearDown() override
    {
        SetShellFileOperation(nullptr);
        Settings().deletetrash = 0;
        Ui() = UiContext{};
    }

    const NameList names{{L"Folder", true}, {L"file.txt", false}};
    TempDir dir{L"delete-gui"};
    std::atomic<int> shellCalls{0};
    std::function<void()> onShell;  // on the worker, while the caller pumps

private:
    UniqueFont m_font;
    UniqueWindow m_main;
};

// Answers the choice dialog from another thread: checks what it shows, then presses `pressed`
// (after ticking the box when asked).
struct ChoiceDriver {
    // A control id. The tests cast DeleteMethod values straight to it, so those values must stay
    // equal to the ids of the choice buttons.
    int pressed;
    bool tick = false;
    std::wstring screenshot;
    std::atomic<bool> found{false};
    std::wstring namesText, countText, trashClass, fastClass;
    bool boxChecked = false;
    bool saved = false;

    void operator()()
    {
        HWND dialog = WaitForWindow(L"#32770", L"ZRX - Delete", true);
        if (!dialog)
            return;
        found = true;
        namesText = ItemText(dialog, 10202);
        countText = ItemText(dialog, 10203);
        trashClass = ClassOf(::GetDlgItem(dialog, 10211));
        fastClass = ClassOf(::GetDlgItem(dialog, 10212));
        if (!screenshot.empty()) {
            ::Sleep(400);
            saved = test::SaveScreenshot(screenshot);
        }
        // SendMessageW returns after the dialog has handled the click, so the check state read
        // next is the new one. It has to be read before `pressed` is clicked, since that closes
        // the dialog.
        if (tick) {
            ::SendMessageW(::GetDlgItem(dialog, kDeleteAlwaysTrashBox), BM_CLICK, 0, 0);
            boxChecked = ::SendMessageW(::GetDlgItem(dialog, kDeleteAlwaysTrashBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        ::SendMessageW(::GetDlgItem(dialog, pressed), BM_CLICK, 0, 0);
    }
};

TEST_F(DeleteDialogGuiTest, ChoiceDialogShowsTheNamesAndCountsAndDeleteFastDeletes)
{
    ChoiceDriver driver{static_cast<int>(DeleteMethod::Fast)};
    driver.screenshot = L"delete-choice";
    // std::ref is needed: the atomic member makes the driver uncopyable, and a copy would keep the
    // results to itself.
    std::thread thread(std::ref(driver));
    int result = DeleteItems(dir.path(), names);
    thread.join();
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.namesText, L" \\Folder : file.txt");
    // One folder and two files: in.txt inside Folder is counted along with file.txt, though it
    // isn't among the names.
    EXPECT_EQ(driver.countText, CountingText(1, 2));
    EXPECT_EQ(driver.trashClass, L"QXCMDLINKBTN");
    EXPECT_EQ(driver.fastClass, L"QXCMDLINKBTN");
    EXPECT_EQ(shellCalls, 0);
    EXPECT_FALSE(FileExists(dir / L"Folder"));
    EXPECT_FALSE(FileExists(dir / L"file.txt"));
    EXPECT_EQ(Settings().deletetrash, 0);
    EXPECT_EQ(App().busyWindow.load(), nullptr);
    // Comes last, so all the other checks have run before the test is marked as skipped.
    if (!driver.saved)
        GTEST_SKIP() << "no screenshot tool on this host";
}

TEST_F(DeleteDialogGuiTest, TheBoxAndDeleteToTrashSendEachNameToTheShell)
{
    ChoiceDriver driver{static_cast<int>(DeleteMethod::Trash), true};
    std::thread thread(std::ref(driver));
    int result = DeleteItems(dir.path(), names);
    thread.join();
    ASSERT_TRUE(driver.found);
    EXPECT_TRUE(driver.boxChecked);
    EXPECT_EQ(result, 1);
    // One call for each name; in.txt goes along with its folder and gets no call of its own.
    EXPECT_EQ(shellCalls, 2);
    EXPECT_FALSE(FileExists(dir / L"Folder"));
    EXPECT_EQ(Settings().deletetrash, 1);
}

TEST_F(DeleteDialogGuiTest, CancelDeletesNothing)
{
    ChoiceDriver driver{IDCANCEL};
    std::thread thread(std::ref(driver));
    int result = DeleteItems(dir.path(), names);
    thread.join();
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(FileExists(dir / L"Folder\\in.txt"));
    EXPECT_TRUE(FileExists(dir / L"file.txt"));
    EXPECT_EQ(::FindWindowW(L"#32770", L"ZRX - Delete"), nullptr);
}

// The progress dialog while the shell works on the first name: Abort (or Escape) ends the job
// after that name.
TEST_F(DeleteDialogGuiTest, ProgressDialogShowsTheJobAndAbortOrEscapeStopsIt)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Abort");
        // With the setting on, no choice dialog opens. Both dialogs share a caption, so this also
        // makes sure the window the driver finds is the progress dialog.
        Settings().deletetrash = 1;  // straight to the trash
        Ui().dialogOpenDelay = 0;
        shellCalls = 0;
        ASSERT_TRUE(FileExists(dir / L"file.txt"));
        // The Abort round removes Folder and leaves file.txt, so a following round has only Folder
        // to rebuild.
        if (!FileExists(dir / L"Folder")) {
            ASSERT_TRUE(::CreateDirectoryW((dir / L"Folder").c_str(), nullptr));
            ASSERT_TRUE(WriteFileBytes(dir / L"Folder\\in.txt", "i"));
        }
        std::wstring folderText, countText, label;
        HWND busy = nullptr, current = nullptr, dialog = nullptr;
        bool icon = false, saved = false, visible = false;
        HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread driver([&] {
            dialog = WaitForWindow(L"#32770", L"ZRX - Delete", true);
            if (dialog) {
                visible = true;
                folderText = ItemText(dialog, 10403);
                countText = ItemText(dialog, 10404);
                label = ItemText(dialog, 10405);
                icon = ::SendDlgItemMessageW(dialog, 10401, STM_GETICON, 0, 0) != 0;
                busy = App().busyWindow.load();
                current = CurrentModelessDialog();
                if (!escape) {
                    ::Sleep(300);
                    saved = test::SaveScreenshot(L"delete-progress");
                    ::SendMessageW(::GetDlgItem(dialog, 10406), BM_CLICK, 0, 0);
                } else {
                    // The keys are posted, not sent, so they pass through the caller's message
                    // loop, where a dialog's keyboard handling takes place.
                    HWND abort = ::GetDlgItem(dialog, 10406);
                    ::PostMessageW(abort, WM_KEYDOWN, VK_ESCAPE, 1);
                    ::PostMessageW(abort, WM_KEYUP, VK_ESCAPE, 0xC0000001);
                    ::Sleep(300);  // the caller pumps them while the shell still works
                }
            }
            ::SetEvent(done);
        });
        // Holds the worker in the first shell call until the driver has finished. Ten seconds
        // outlast the driver's own five-second search, and the driver sets the event even when it
        // finds no dialog.
        onShell = [&] { ::WaitForSingleObject(done, 10000); };
        int result = DeleteItems(dir.path(), names);
        driver.join();
        // The callback refers to locals of this round, so it's cleared before they and the event
        // go away.
        onShell = nullptr;
        ::CloseHandle(done);
        ASSERT_TRUE(visible);
        // An aborted job still answers 1; 0 is what Cancel in the choice dialog gives.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(folderText, L" " + dir.path());
        EXPECT_EQ(countText, CountingText(1, 2));
        EXPECT_EQ(label, L"Delete");
        EXPECT_TRUE(icon) << "TRASH.ico";
        EXPECT_EQ(busy, dialog);
        EXPECT_EQ(current, dialog);
        EXPECT_EQ(shellCalls, 1) << "the second name is not handed to the shell";
        EXPECT_FALSE(FileExists(dir / L"Folder"));
        EXPECT_TRUE(FileExists(dir / L"file.txt"));
        EXPECT_EQ(App().busyWindow.load(), nullptr);
        EXPECT_EQ(CurrentModelessDialog(), nullptr);
        EXPECT_FALSE(::IsWindow(dialog));
        if (!escape && !saved)
            GTEST_SKIP() << "no screenshot tool on this host";
    }
}

} // namespace
} // namespace zrx
