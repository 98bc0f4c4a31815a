// The real ZRX.exe deletes the entries a driver selects in its file list: fast (a read-only file
// and folder, a folder link whose target keeps its files), to the trash, straight to the trash
// once "Delete to trash always." was ticked, and with the question again while Shift is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/FileOpsSession.h"
#include "testkit/Links.h"
#include "testkit/TestKit.h"

namespace {

using Names = std::vector<std::wstring>;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;
using zrx::test::FileExists;

constexpr int kDelete = 1110;
constexpr int kTrashButton = 10211, kFastButton = 10212, kAlwaysTrashBox = 10204;

class DeleteE2E : public ::testing::Test {
protected:
    void Start(const wchar_t* deletetrash = L"0")
    {
        ASSERT_TRUE(m_session.Start({{L"SYSTEM", L"deletetrash", deletetrash}}));
        m_data = m_session.Data();
    }
    Names List() const { return m_session.List(); }
    bool Select(const Names& names) { return m_session.Mark(names); }
    HWND WaitForChoice() { return m_session.WaitForDialog(L"ZRX - Delete", kFastButton); }
    static void Press(HWND dialog, int id) { zrx::e2e::PressButton(dialog, id); }
    bool Gone(const std::wstring& name) { return WaitFor([&] { return !FileExists(m_data + name); }, 10000); }
    bool WaitAnsweringBoxes(const std::function<bool()>& condition, int& boxes)
    {
        return m_session.WaitAnsweringBoxes(condition, boxes);
    }

    zrx::e2e::FileOpsSession m_session{L"delete"};
    zrx::test::TempDir& m_dir = m_session.Dir();
    std::wstring m_data = m_session.Data();
    zrx::e2e::ZrxProcess& m_zrx = m_session.Zrx();
};

TEST_F(DeleteE2E, FastDeleteTakesReadOnlyEntriesAndOnlyTheLinkOfALinkedFolder)
{
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"ro.txt", "r"));
    ASSERT_TRUE(::SetFileAttributesW((m_data + L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::CreateDirectoryW((m_data + L"Kept").c_str(), nullptr));
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"Kept\\in.txt", "i"));
    ASSERT_TRUE(::SetFileAttributesW((m_data + L"Kept\\in.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ::SetFileAttributesW((m_data + L"Kept").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"stays.txt", "s"));
    const std::wstring target = m_dir / L"target";
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(zrx::test::WriteFileBytes(target + L"\\keep.txt", "k"));
    zrx::test::Links links;
    const bool linked = links.Make(m_data + L"Link", target, true);
    Start();

    Names chosen = {L"Kept", L"ro.txt"};
    if (linked)
        chosen.insert(chosen.begin(), L"Link");
    ASSERT_TRUE(Select(chosen)) << ShowNames(List());
    m_zrx.PostCommand(kDelete);
    HWND choice = WaitForChoice();
    ASSERT_TRUE(choice);
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-delete-choice"));
    Press(choice, kFastButton);

    // Wine follows a folder link when asked to remove it and refuses (its target is not empty),
    // with a message; on Windows the link itself goes. The target's files survive either way.
    int boxes = 0;
    EXPECT_TRUE(WaitAnsweringBoxes(
        [&] { return !FileExists(m_data + L"ro.txt") && !FileExists(m_data + L"Kept") && !::FindWindowW(L"QXMSGBOX", nullptr); },
        boxes));
    EXPECT_LE(boxes, linked ? 1 : 0);
    EXPECT_TRUE(FileExists(target + L"\\keep.txt"));
    EXPECT_TRUE(FileExists(m_data + L"stays.txt"));
    if (!linked)
        GTEST_SKIP() << "no folder link could be made here";
}

TEST_F(DeleteE2E, TrashAndTheAlwaysTrashSettingAndShift)
{
    // Files only: Wine's trash refuses folders outside the home folder's file system, and then the
    // shell asks whether to delete them for good (the trash of a folder is tested in process).
    for (const wchar_t* name : {L"first.txt", L"also.txt", L"second.txt", L"third.txt"})
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + name, "t"));
    Start();

    // To the trash, with "always" ticked: the setting is written.
    ASSERT_TRUE(Select({L"first.txt", L"also.txt"}));
    m_zrx.PostCommand(kDelete);
    HWND choice = WaitForChoice();
    ASSERT_TRUE(choice);
    ::SendMessageW(::GetDlgItem(choice, kAlwaysTrashBox), BM_SETCHECK, BST_CHECKED, 0);
    Press(choice, kTrashButton);
    EXPECT_TRUE(Gone(L"first.txt"));
    EXPECT_TRUE(Gone(L"also.txt"));
    EXPECT_EQ(::GetPrivateProfileIntW(L"SYSTEM", L"deletetrash", -1, (m_dir / L"program\\ZRX.ini").c_str()), 1);

    // Now without a question.
    ASSERT_TRUE(Select({L"second.txt"}));
    m_zrx.PostCommand(kDelete);
    bool asked = false;
    EXPECT_TRUE(WaitFor([&] {
        asked = asked || zrx::e2e::FindDialog(m_zrx.ProcessId(), L"ZRX - Delete", kFastButton);
        return !FileExists(m_data + L"second.txt");
    }));
    EXPECT_FALSE(asked);

    // Shift held when the command comes: the question again. The program's thread reads the key
    // state, which an attached input queue shares.
    ASSERT_TRUE(Select({L"third.txt"}));
    DWORD programThread = ::GetWindowThreadProcessId(m_zrx.Window(), nullptr);
    if (!::AttachThreadInput(::GetCurrentThreadId(), programThread, TRUE))
        GTEST_SKIP() << "the program's input queue cannot be shared here";
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    m_zrx.PostCommand(kDelete);
    choice = WaitForChoice();
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    ::AttachThreadInput(::GetCurrentThreadId(), programThread, FALSE);
    if (!choice)
        GTEST_SKIP() << "Shift set from another process does not reach the program here";
    Press(choice, kFastButton);
    EXPECT_TRUE(Gone(L"third.txt"));
}

TEST_F(DeleteE2E, TheProgressDialogShowsWhileAFolderGoes)
{
    ASSERT_TRUE(::CreateDirectoryW((m_data + L"Many").c_str(), nullptr));
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"Many\\file" + std::to_wstring(i) + L".txt", "m"));
    Start();
    ASSERT_TRUE(Select({L"Many"}));
    m_zrx.PostCommand(kDelete);
    HWND choice = WaitForChoice();
    ASSERT_TRUE(choice);
    Press(choice, kFastButton);
    HWND progress = nullptr;
    WaitFor([&] {
        progress = zrx::e2e::FindDialog(m_zrx.ProcessId(), L"ZRX - Delete", 10405);
        return progress || !FileExists(m_data + L"Many");
    });
    if (progress) {
        m_zrx.Suspend();
        EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-delete-progress"));
        m_zrx.Resume();
    }
    EXPECT_TRUE(Gone(L"Many"));
    if (!progress)
        GTEST_SKIP() << "the folder went before the progress dialog could be photographed";
}

} // namespace
