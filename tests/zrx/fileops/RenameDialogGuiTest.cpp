// The rename, new folder and attribute dialogs driven from a second thread, as a user would: text
// typed into the fields, buttons pressed, the message boxes answered.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/DialogDriver.h"
#include "support/OnDisk.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/fileops/FileSystem.h"
#include "zrx/fileops/RenameDialog.h"
#include "zrx/fileops/RenameDialogKit.h"

namespace zrx {
namespace {

using test::WaitForWindow;
using test::ItemText;
using test::Type;
using test::Press;
using test::Click;

using test::TempDir;
using test::WriteFileBytes;

// Lets a posted press be handled (sent messages overtake posted ones, so only time tells).
void Settle() { ::Sleep(300); }

// Answers the program's message box; its caption, or empty when none came.
std::wstring AnswerMessageBox(DWORD timeoutMs = 3000)
{
    // The caption is read before Return is posted, because the box is gone afterwards. Waiting up
    // to 100 times 20 ms for it to close keeps the driver's next step from meeting a dialog that
    // is still blocked.
    HWND box = WaitForWindow(L"QXMSGBOX", nullptr, timeoutMs);
    if (!box)
        return {};
    wchar_t caption[64] = {};
    ::GetWindowTextW(box, caption, 64);
    ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    for (int i = 0; i < 100 && ::IsWindow(box); ++i)
        ::Sleep(20);
    return caption;
}

bool Shot(const wchar_t* name)
{
    ::Sleep(300);
    // The pause before this gives the dialog time to paint.
    return test::SaveScreenshot(name);
}

// Sets up the global state the dialogs read: fonts, images, application name and an owner window.
// The dialogs are modal, so the test's own thread runs them while a second thread works the
// controls.
class RenameDialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The attribute dialog's date and time fields and the progress bar need their window
        // classes registered first.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
        ::InitCommonControlsEx(&icc);
        SelectImageSet(test::DistDir(), L"Default");
        LoadFurtherImageLists();
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        Ui().dialogFont = m_font.get();
        Ui().normalFont = m_font.get();
        Ui().appName = L"Zorix";
        m_main.reset(::CreateWindowExW(0, L"STATIC", L"Zorix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                                       nullptr, nullptr, nullptr, nullptr));
        Ui().mainWindow = m_main.get();
        // Each test starts without replacement file calls; the abort test installs its own.
        SetFiles(nullptr);
    }
    void TearDown() override
    {
        // These globals hold handles and lambdas that do not outlive the test, so they are reset
        // before the font and the window are destroyed.
        Ui() = UiContext{};
        TreeLinks() = FolderTreeLinks{};
        ListLinks() = FileListLinks{};
        ClearChangeCallback();
    }

    // Runs `run` here while `drive` works the dialog of that caption from another thread.
    void Drive(const wchar_t* caption, const std::function<void(HWND)>& drive, const std::function<void()>& run)
    {
        // A failed assertion here leaves only this helper; the test goes on with the values it
        // started from.
        ASSERT_TRUE(test::DriveDialog(caption, drive, run)) << test::Narrow(caption) << " did not open";
    }

    TempDir dir{L"rename-gui"};

private:
    UniqueFont m_font;
    UniqueWindow m_main;
};

std::set<std::wstring> Names(const std::wstring& folder) { return test::NamesOnDisk(folder); }

TEST_F(RenameDialogGuiTest, RenameChangesLetterCaseAndRefusesTheSameName)
{
    ASSERT_TRUE(WriteFileBytes(dir / L"readme.txt", "r"));
    RenameSession session;
    std::wstring original, name, extension, captionSame, captionAfter;
    // The flags start at the opposite of what is expected, so a driver that never ran cannot pass
    // for a success.
    bool continueShown = true, shot = false, icons = false;
    INT_PTR result = 0;
    Drive(L"ZRX - Rename", [&](HWND dialog) {
        original = ItemText(dialog, 10512);
        name = ItemText(dialog, 10522);
        extension = ItemText(dialog, 10524);
        continueShown = ::IsWindowVisible(::GetDlgItem(dialog, 10525));
        icons = ::SendDlgItemMessageW(dialog, 10501, STM_GETICON, 0, 0) && ::SendDlgItemMessageW(dialog, 10523, STM_GETICON, 0, 0);
        Press(dialog, IDOK);  // unchanged: the same name
        // The box opens inside the dialog's handling of OK and blocks that thread, so it has to be
        // answered from this one.
        captionSame = AnswerMessageBox();
        Type(dialog, 10522, L"README");
        // With both fields changed, the new name still finds the file itself on disk. That must
        // not count as a clash with another entry.
        Type(dialog, 10524, L"TXT");
        shot = Shot(L"rename_dialog");
        Press(dialog, IDOK);
    }, [&] { result = RunRenameDialog(Ui().mainWindow, dir.path(), {L"readme.txt", false}, session); });
    EXPECT_EQ(original, L"readme.txt");
    EXPECT_EQ(name, L"readme");
    EXPECT_EQ(extension, L"txt");
    EXPECT_FALSE(continueShown) << "Continue EXT belongs to a multiple rename";
    EXPECT_TRUE(icons);
    EXPECT_EQ(captionSame, L"ZRX - Rename");
    EXPECT_EQ(result, IDOK);
    // The set compares letter case, so a rename that left the old spelling would show.
    EXPECT_EQ(Names(dir.path()), std::set<std::wstring>{L"README.TXT"});
    EXPECT_TRUE(shot);
}

TEST_F(RenameDialogGuiTest, AnotherEntrysNameIsRefusedAndAFolderHasNoExtension)
{
    ASSERT_TRUE(WriteFileBytes(dir / L"a.txt", "a"));
    // The dot belongs to the folder's name: the whole of it goes into the name field and the
    // extension field is disabled.
    ASSERT_TRUE(::CreateDirectoryW((dir / L"my.folder").c_str(), nullptr));
    RenameSession session;
    std::wstring name, captionExists, typed;
    bool extensionEnabled = true;
    INT_PTR result = 0;
    Drive(L"ZRX - Rename", [&](HWND dialog) {
        name = ItemText(dialog, 10522);
        extensionEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, 10524));
        // Differs from a.txt in letter case only, and a folder cannot take a file's name either.
        Type(dialog, 10522, L"A.TXT");
        Press(dialog, IDOK);
        captionExists = AnswerMessageBox();
        Type(dialog, 10522, L"wh?at:");  // typing drops what a name cannot hold
        typed = ItemText(dialog, 10522);
        ::SetDlgItemTextW(dialog, 10522, L"what?");  // set whole, as a paste does: nothing happens
        // The question mark is still in the field at this press, so it is OK itself that has to
        // refuse the name.
        Press(dialog, IDOK);
        // There is no box or closing window to wait for. Without the pause the next text could
        // overtake the posted press, and OK would then see the valid name.
        Settle();
        Type(dialog, 10522, L"renamed.");  // the trailing dot goes
        Press(dialog, IDOK);
    }, [&] { result = RunRenameDialog(Ui().mainWindow, dir.path(), {L"my.folder", true}, session); });
    EXPECT_EQ(name, L"my.folder");
    EXPECT_EQ(typed, L"what");
    EXPECT_FALSE(extensionEnabled);
    EXPECT_EQ(captionExists, L"ZRX - Rename");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"a.txt", L"renamed"}));
}

TEST_F(RenameDialogGuiTest, ContinueExtCarriesTheExtensionToTheNextFile)
{
    ASSERT_TRUE(WriteFileBytes(dir / L"one.txt", "1"));
    ASSERT_TRUE(WriteFileBytes(dir / L"two.log", "2"));
    std::wstring secondExtension;
    bool continueShown = false, secondTicked = false;
    // Started by hand because the sequence opens several dialogs with the same caption, one after
    // another.
    std::thread driver([&] {
        HWND first = WaitForWindow(L"#32770", L"ZRX - Rename");
        if (!first)
            return;
        continueShown = ::IsWindowVisible(::GetDlgItem(first, 10525));
        ::SendMessageW(::GetDlgItem(first, 10525), BM_CLICK, 0, 0);
        Type(first, 10524, L"md");
        Press(first, IDOK);
        // The first dialog must be gone before the search for the second, or the same window would
        // be found again. The wait ends after 250 times 20 ms, that is 5 seconds.
        for (int i = 0; i < 250 && ::IsWindow(first); ++i)
            ::Sleep(20);
        HWND second = WaitForWindow(L"#32770", L"ZRX - Rename");
        if (!second)
            return;
        secondExtension = ItemText(second, 10524);
        secondTicked = ::IsDlgButtonChecked(second, 10525) == BST_CHECKED;
        // Cancelling here leaves two.log as it was, while the first rename stands.
        Press(second, IDCANCEL);
    });
    RenameEntries(dir.path(), {{L"one.txt", false}, {L"two.log", false}});
    // The driver writes the variables checked below, so it has to finish first.
    driver.join();
    EXPECT_TRUE(continueShown);
    EXPECT_EQ(secondExtension, L"md");
    EXPECT_TRUE(secondTicked);
    EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"one.md", L"two.log"}));

    // A folder later in the sequence takes no extension from it.
    ASSERT_TRUE(::CreateDirectoryW((dir / L"box").c_str(), nullptr));
    // The question mark tells a field that was read as empty from one that was never read.
    std::wstring folderExtension = L"?", afterFolderExtension;
    std::thread again([&] {
        HWND first = WaitForWindow(L"#32770", L"ZRX - Rename");
        if (!first)
            return;
        ::SendMessageW(::GetDlgItem(first, 10525), BM_CLICK, 0, 0);
        Type(first, 10524, L"bak");
        Press(first, IDOK);
        for (int i = 0; i < 250 && ::IsWindow(first); ++i)
            ::Sleep(20);
        HWND second = WaitForWindow(L"#32770", L"ZRX - Rename");
        if (!second)
            return;
        // Read before anything is typed, so it shows what the dialog filled in for a folder while
        // an extension is being carried on.
        folderExtension = ItemText(second, 10524);
        Type(second, 10522, L"crate");
        Press(second, IDOK);
        for (int i = 0; i < 250 && ::IsWindow(second); ++i)
            ::Sleep(20);
        // The file after the folder still gets the extension carried on.
        HWND third = WaitForWindow(L"#32770", L"ZRX - Rename");
        if (!third)
            return;
        afterFolderExtension = ItemText(third, 10524);
        Press(third, IDCANCEL);
    });
    // Three kinds of step in one sequence: one.md becomes one.bak, the folder box becomes crate,
    // and two.log is offered the extension bak but is cancelled.
    RenameEntries(dir.path(), {{L"one.md", false}, {L"box", true}, {L"two.log", false}});
    again.join();
    EXPECT_EQ(folderExtension, L"");
    EXPECT_EQ(afterFolderExtension, L"bak");
    EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"one.bak", L"two.log", L"crate"}));
}

TEST_F(RenameDialogGuiTest, BackupCopyAndPasteFillTheFields)
{
    ASSERT_TRUE(WriteFileBytes(dir / L"report.txt", "r"));
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    wchar_t date[32];
    swprintf(date, 32, L"_%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    // Occupies the backup name that has today's date alone, which forces the longer form with the
    // time.
    ASSERT_TRUE(WriteFileBytes(dir / (std::wstring(L"report") + date + L".txt"), "taken"));
    RenameSession session;
    std::wstring backup, copied, pastedName, pastedExtension, pastedBare, bareExtension;
    Drive(L"ZRX - Rename", [&](HWND dialog) {
        Click(dialog, 10504);
        backup = ItemText(dialog, 10522);
        Type(dialog, 10522, L"copy me");
        Click(dialog, 10502);
        // Tries for up to a second, 50 times 20 ms.
        for (int i = 0; i < 50 && copied.empty(); ++i, ::Sleep(20))  // the dialog may still hold it open
            copied = ReadClipboardText(nullptr).value_or(L"");
        // Two dots, to show that the split is at the last one: new.name and md.
        WriteClipboardText(nullptr, L"new.name.md");
        Click(dialog, 10503);
        pastedName = ItemText(dialog, 10522);
        pastedExtension = ItemText(dialog, 10524);
        // Without a dot the extension field has to be emptied; otherwise md would remain from the
        // paste before.
        WriteClipboardText(nullptr, L"Makefile");
        Click(dialog, 10503);
        pastedBare = ItemText(dialog, 10522);
        bareExtension = ItemText(dialog, 10524);
        Press(dialog, IDCANCEL);
    }, [&] { EXPECT_EQ(RunRenameDialog(Ui().mainWindow, dir.path(), {L"report.txt", false}, session), IDCANCEL); });
    // The date is taken, so the time follows it.
    EXPECT_EQ(backup.size(), std::wstring(L"report_YYYYMMDD_HHMMSS").size()) << test::Narrow(backup);
    // A search from the end limited to position 0 succeeds only if the text begins with this
    // prefix.
    EXPECT_EQ(backup.rfind(std::wstring(L"report") + date + L"_", 0), 0u) << test::Narrow(backup);
    EXPECT_EQ(copied, L"copy me.txt");
    EXPECT_EQ(pastedName, L"new.name");
    EXPECT_EQ(pastedExtension, L"md");
    EXPECT_EQ(pastedBare, L"Makefile");
    EXPECT_EQ(bareExtension, L"");
    EXPECT_EQ(Names(dir.path()).count(L"report.txt"), 1u) << "Cancel renames nothing";
}

TEST_F(RenameDialogGuiTest, NewFolderStepsBetweenRootAndStartAndCreates)
{
    std::wstring root = dir.path();
    ASSERT_TRUE(::CreateDirectoryW((dir / L"A").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((dir / L"A\\B").c_str(), nullptr));
    // What the dialog shows at one moment: the parent text and whether the Up and Down buttons can
    // be pressed.
    struct Look {
        std::wstring parent;
        bool up, down;
    };
    std::vector<Look> looks;
    bool stillOpen = false, shot = false;
    std::wstring captionSame;
    auto look = [&](HWND dialog) {
        looks.push_back({ItemText(dialog, 10312), ::IsWindowEnabled(::GetDlgItem(dialog, 10331)) != FALSE,
                         ::IsWindowEnabled(::GetDlgItem(dialog, 10332)) != FALSE});
    };
    std::wstring createdParent, createdName;
    INT_PTR result = 0;
    Drive(L"ZRX - New Folder", [&](HWND dialog) {
        look(dialog);  // opened on the shown folder A, Down leading into B
        Click(dialog, 10331);
        look(dialog);  // the root: Up stops
        // Two steps lead from the root through A into B.
        Click(dialog, 10332);
        Click(dialog, 10332);
        look(dialog);  // back at B
        Type(dialog, 10322, L"a:b");
        Press(dialog, IDOK);
        Settle();
        // Both halves matter: the dialog is still there and no message box has come up over it.
        stillOpen = ::IsWindow(dialog) && !::FindWindowW(L"QXMSGBOX", nullptr);
        // The name is free in B, where the dialog stands now, but taken one level up in A. The
        // check has to use the parent shown when OK is pressed.
        Type(dialog, 10322, L"B");
        Click(dialog, 10331);  // into A, where B exists
        Press(dialog, IDOK);
        captionSame = AnswerMessageBox();
        Click(dialog, 10332);
        // The trailing blank is dropped, so the folder and the reported name are both "Made".
        Type(dialog, 10322, L"Made ");
        shot = Shot(L"new_folder_dialog");
        Press(dialog, IDOK);
    }, [&] {
        // The path after the root is the deepest folder Down can reach, and the one after that is
        // where the dialog opens. The last two arguments receive the parent and the name actually
        // created.
        result = RunNewFolderDialog(Ui().mainWindow, root, root + L"A\\B\\", root + L"A\\", &createdParent,
                                    &createdName);
    });
    // Stops the test here if the driver recorded fewer looks, since the lines below index into
    // them.
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0].parent, L" " + root + L"A\\");
    EXPECT_TRUE(looks[0].up);
    EXPECT_TRUE(looks[0].down);
    EXPECT_EQ(looks[1].parent, L" " + root);
    EXPECT_FALSE(looks[1].up);
    EXPECT_TRUE(looks[1].down);
    EXPECT_EQ(looks[2].parent, L" " + root + L"A\\B\\");
    EXPECT_TRUE(looks[2].up);
    EXPECT_FALSE(looks[2].down);
    EXPECT_TRUE(stillOpen) << "a name with ':' does nothing, without a message";
    EXPECT_EQ(captionSame, L"ZRX - New Folder");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(createdParent, root + L"A\\B\\");
    EXPECT_EQ(createdName, L"Made");
    EXPECT_EQ(Names(root + L"A\\B\\"), std::set<std::wstring>{L"Made"});
    EXPECT_TRUE(shot);
}

TEST_F(RenameDialogGuiTest, AttributeTogglesAndTimeStamp)
{
    std::wstring file = dir / L"file.txt";
    ASSERT_TRUE(WriteFileBytes(file, "f"));
    // Archive alone is 0x20, so the hexadecimal field has a known start, and turning on Read Only
    // adds 0x01 to give 0x21.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE));
    std::wstring before, after, counting, names;
    bool ticked = false, shot = false;
    Drive(L"ZRX - Attribute", [&](HWND dialog) {
        names = ItemText(dialog, 10601);
        counting = ItemText(dialog, 10603);
        before = ItemText(dialog, 10615);
        Click(dialog, 10612);  // Read Only on
        after = ItemText(dialog, 10615);
        ticked = ::IsDlgButtonChecked(dialog, 10610) == BST_CHECKED;
        shot = Shot(L"attribute_dialog");
        Press(dialog, IDOK);
    }, [&] { ChangeAttributes(dir.path(), {{L"file.txt", false}}); });
    EXPECT_EQ(names, L" file.txt");
    EXPECT_NE(counting.find(L"1"), std::wstring::npos) << test::Narrow(counting);
    EXPECT_EQ(before, L"0x00000020");
    EXPECT_EQ(after, L"0x00000021");
    EXPECT_TRUE(ticked) << "a toggle ticks Change Attribute";
    // The mask keeps read-only, hidden, system and archive (1 + 2 + 4 + 0x20), so other bits the
    // volume may set do not disturb the comparison.
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & 0x27, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(shot);

    // Only the time stamp: the file stays read-only.
    SYSTEMTIME wanted{2021, 5, 0, 4, 10, 20, 30, 0};
    // The third value of a SYSTEMTIME is the weekday, so the day is 4. The date and the time field
    // each get the whole structure, and the click on 10620 turns the time stamp change on. No
    // attribute control is touched.
    Drive(L"ZRX - Attribute", [&](HWND dialog) {
        ::SendDlgItemMessageW(dialog, 10622, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&wanted));
        ::SendDlgItemMessageW(dialog, 10624, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&wanted));
        ::SendMessageW(::GetDlgItem(dialog, 10620), BM_CLICK, 0, 0);
        Press(dialog, IDOK);
    }, [&] { ChangeAttributes(dir.path(), {{L"file.txt", false}}); });
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    // FileTimeToLocalFileTime applies the present offset from UTC, not the one in force on the
    // stamped date. The hour matches only while the dialog converts in the same way.
    FILETIME local{};
    SYSTEMTIME shown{};
    ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    ::FileTimeToSystemTime(&local, &shown);
    EXPECT_EQ(shown.wYear, 2021);
    EXPECT_EQ(shown.wMonth, 5);
    EXPECT_EQ(shown.wDay, 4);
    EXPECT_EQ(shown.wHour, 10);
    EXPECT_EQ(shown.wMinute, 20);
    EXPECT_EQ(shown.wSecond, 30);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RenameDialogGuiTest, ChildFolderCountsAndProgress)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"top").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(dir / L"top\\in1.txt", "1"));
    ASSERT_TRUE(WriteFileBytes(dir / L"top\\in2.txt", "2"));
    Ui().dialogOpenDelay = 0;  // the progress dialog at once
    std::wstring topCounting, belowCounting;
    // Set on the driver's thread while the other thread is busy with the change.
    std::atomic<bool> progressSeen{false};
    Drive(L"ZRX - Attribute", [&](HWND dialog) {
        topCounting = ItemText(dialog, 10603);
        ::SendMessageW(::GetDlgItem(dialog, 10602), BM_CLICK, 0, 0);
        // The click on 10602 takes in what lies below the folder, so the counting text must change
        // and show the two files.
        belowCounting = ItemText(dialog, 10603);
        Click(dialog, 10613);  // Hidden on
        Press(dialog, IDOK);
        // Looks every 5 ms because only three entries are changed and the progress window may be
        // gone quickly.
        for (int i = 0; i < 1000 && !progressSeen; ++i) {
            // The progress window has the same class and caption as the dialog. All windows of
            // that kind are walked through, and control 11505 tells the right one.
            for (HWND window = ::FindWindowExW(nullptr, nullptr, L"#32770", L"ZRX - Attribute"); window;
                 window = ::FindWindowExW(nullptr, window, L"#32770", L"ZRX - Attribute"))
                if (::GetDlgItem(window, 11505) && ::IsWindowVisible(window))
                    progressSeen = true;
            ::Sleep(5);
        }
    }, [&] { ChangeAttributes(dir.path(), {{L"top", true}}); });
    EXPECT_NE(topCounting, belowCounting);
    EXPECT_NE(belowCounting.find(L"2"), std::wstring::npos) << test::Narrow(belowCounting);
    EXPECT_TRUE(progressSeen.load());
    // The folder itself is changed as well as the files in it.
    for (const wchar_t* path : {L"top", L"top\\in1.txt", L"top\\in2.txt"})
        EXPECT_NE(::GetFileAttributesW((dir / path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << test::Narrow(path);
}

TEST_F(RenameDialogGuiTest, NewFolderTakesTheViewToTheParentAndWaitsForItBoundedly)
{
    std::wstring root = dir.path();
    std::vector<std::wstring> opened;
    int cancels = 0;
    bool listArrives = true;
    std::wstring listed = root;
    // Returns true in both passes, so the dialog cannot learn from the answer whether the listing
    // follows.
    TreeLinks().openFolder = [&](const std::wstring& folder) {
        opened.push_back(folder);
        if (listArrives)
            listed = folder;
        return true;
    };
    ListLinks().folder = [&] { return listed; };
    ListLinks().cancelIdle = [&] { ++cancels; };
    for (bool arrives : {true, false}) {
        listArrives = arrives;
        opened.clear();
        // Each pass needs its own name, since the folder made by the first is still there in the
        // second.
        std::wstring name = arrives ? L"Listed" : L"NeverListed";
        ULONGLONG took = 0;
        INT_PTR result = 0;
        Drive(L"ZRX - New Folder", [&](HWND dialog) {
            Type(dialog, 10322, name);
            Press(dialog, IDOK);
        }, [&] {
            ULONGLONG start = ::GetTickCount64();
            // Both result pointers are null: a caller that does not need the parent and the name
            // may leave them out.
            result = RunNewFolderDialog(Ui().mainWindow, root, root, root, nullptr, nullptr);
            took = ::GetTickCount64() - start;
        });
        EXPECT_EQ(result, IDOK) << arrives;
        EXPECT_EQ(opened, std::vector<std::wstring>{root}) << arrives;
        EXPECT_EQ(Names(root).count(name), 1u) << arrives;
        // Nothing in this test offers a change event, so the callback is still waiting after the
        // dialog has closed.
        EXPECT_TRUE(ChangeCallbackSet()) << "the change monitor selects the new folder when it reports it";
        // The time measured includes the driver's typing, so the limit is well above the wait
        // itself.
        EXPECT_LT(took, 15000u) << "a listing that never comes must not hold the dialog";
    }
    // One cancelled idle pass for each of the two dialogs.
    EXPECT_EQ(cancels, 2);
}

// The real calls, each attribute write taking a while, so that Abort comes in time.
class SlowFiles : public RealFileSystem {
public:
    // At 15 ms or more for each write, 200 files take at least 3 seconds, which leaves ample time
    // to press Abort.
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override
    {
        ::Sleep(15);
        return RealFileSystem::SetAttributes(path, attributes);
    }
};

TEST_F(RenameDialogGuiTest, AbortStopsTheChangeAndAnUnreadableEntryIsReported)
{
    NameList names;
    for (int i = 0; i < 200; ++i) {
        std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        ASSERT_TRUE(WriteFileBytes(dir / name, "x"));
        names.push_back({name, false});
    }
    // Installed before the dialog starts, so that every attribute write of this change goes
    // through the slow version.
    SetFiles(std::make_shared<SlowFiles>());
    Ui().dialogOpenDelay = 0;
    std::atomic<bool> aborted{false};
    Drive(L"ZRX - Attribute", [&](HWND dialog) {
        Click(dialog, 10613);  // Hidden on
        Press(dialog, IDOK);
        // Waits up to 500 times 10 ms for the progress window, known by its control 11506. The 200
        // ms before the press let some writes through, without which the check for at least one
        // hidden file would fail.
        for (int i = 0; i < 500 && !aborted; ++i, ::Sleep(10))
            for (HWND window = ::FindWindowExW(nullptr, nullptr, L"#32770", L"ZRX - Attribute"); window;
                 window = ::FindWindowExW(nullptr, window, L"#32770", L"ZRX - Attribute"))
                if (::GetDlgItem(window, 11506) && ::IsWindowVisible(window)) {
                    ::Sleep(200);
                    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(11506, BN_CLICKED), 0);
                    // Ends the outer loop too; the break leaves only the walk through the windows.
                    aborted = true;
                    break;
                }
    }, [&] { ChangeAttributes(dir.path(), names); });
    // Put back before the assertion below, which would leave the test with the slow calls still
    // installed.
    SetFiles(nullptr);
    ASSERT_TRUE(aborted.load());
    int hidden = 0;
    for (const NameEntry& entry : names)
        if (::GetFileAttributesW((dir / entry.name).c_str()) & FILE_ATTRIBUTE_HIDDEN)
            ++hidden;
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, 200) << "Abort stopped the change";

    // An entry gone meanwhile: the system's message, and the entries after it keep their bits.
    std::wstring caption;
    Drive(L"ZRX - Attribute", [&](HWND dialog) {
        // Read Only is used this time because the aborted change may already have hidden some of
        // these files.
        Click(dialog, 10612);  // Read Only on
        Press(dialog, IDOK);
        caption = AnswerMessageBox(5000);
    }, [&] {
        // The missing entry stands between two existing ones: f0.txt shows that the work before it
        // is kept, f1.txt that the change ends there.
        ChangeAttributes(dir.path(), {{L"f0.txt", false}, {L"gone.txt", false}, {L"f1.txt", false}});
    });
    // The box carries the application name set in SetUp, not the dialog's own caption.
    EXPECT_EQ(caption, L"Zorix");
    EXPECT_NE(::GetFileAttributesW((dir / L"f0.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(::GetFileAttributesW((dir / L"f1.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW((dir / L"f0.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
} // namespace zrx
