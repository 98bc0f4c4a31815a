// The real ZRX.exe renames, creates folders and changes attributes for a driver that types into
// its dialogs: the result on disk, and the list's cursor on the renamed or new entry after. The
// data folder is a library root of its own, so that its changes reach the list under Wine too (a
// recursive watch there misses changes inside folders that existed before it started).
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/FileOpsSession.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Names = std::vector<std::wstring>;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;
using zrx::e2e::WindowText;
using zrx::test::FileExists;
using zrx::test::Narrow;

constexpr int kRename = 1120, kNewFolder = 1310, kAttribute = 1130;
constexpr int kOriginalName = 10512, kNewName = 10522, kExtension = 10524, kContinueExtension = 10525;
constexpr int kFolderName = 10322, kParent = 10312, kDown = 10332;
constexpr int kChildFolders = 10602, kChangeAttribute = 10610, kReadOnly = 10612, kHidden = 10613, kWord = 10615,
              kChangeTime = 10620, kDatePicker = 10622, kTimePicker = 10624;

bool Has(const Names& names, const std::wstring& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
std::wstring Text(HWND dialog, int id) { return WindowText(Item(dialog, id)); }
bool Checked(HWND dialog, int id) { return ::SendMessageW(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{sizeof info};
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Typing as the keyboard does it: each character a WM_CHAR through the dialog's own message loop
// to the edit, which replaces its selection with it. Unlike synthesised key input, this does not
// depend on which window holds the input focus of the headless display.
void Type(HWND edit, const std::wstring& text)
{
    for (wchar_t c : text)
        ::PostMessageW(edit, WM_CHAR, c, 1);
}
void SelectAllAndType(HWND edit, const std::wstring& text)
{
    ::PostMessageW(edit, EM_SETSEL, 0, -1);
    Type(edit, text);
}
// Enter in the edit: the dialog loop turns it into the default button.
void PressEnter(HWND edit) { ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1); }
// A click on a check box, which ticks it and tells the dialog.
void Click(HWND dialog, int id) { ::PostMessageW(Item(dialog, id), BM_CLICK, 0, 0); }
// The input focus to a control of another process, as a click would put it there.
bool FocusOn(HWND control)
{
    DWORD thread = ::GetWindowThreadProcessId(control, nullptr);
    if (!::AttachThreadInput(::GetCurrentThreadId(), thread, TRUE))
        return false;
    ::SetFocus(control);
    ::AttachThreadInput(::GetCurrentThreadId(), thread, FALSE);
    return WaitFor([&] { return FocusOf(control) == control; }, 5000);
}

class RenameE2E : public ::testing::Test {
protected:
    void Start()
    {
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_session.Dir() / L"program\\Library\\Root.ini",
                                              "[root01]\r\nname=Data\r\npath=" + Narrow(m_data) + "\r\nuse=1\r\n"));
        ASSERT_TRUE(m_session.Start());
        ASSERT_TRUE(WaitWatching());
    }

    // The watch opens on the monitoring thread after the start: a probe file shows once it is
    // (after the first listing, which would show it anyway).
    bool WaitWatching()
    {
        Names onDisk;
        WIN32_FIND_DATAW found;
        HANDLE find = ::FindFirstFileW((m_data + L"*").c_str(), &found);
        for (bool more = find != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(find, &found))
            if (found.cFileName != std::wstring(L".") && found.cFileName != std::wstring(L".."))
                onDisk.push_back(found.cFileName);
        ::FindClose(find);
        auto sorted = [](Names names) {
            std::sort(names.begin(), names.end());
            return names;
        };
        if (!WaitFor([&] { return sorted(List()) == sorted(onDisk); }, 10000))
            return false;
        bool seen = false;
        std::wstring probe;
        for (int i = 0; i < 20 && !seen; ++i) {
            probe = L"probe" + std::to_wstring(i);
            zrx::test::WriteFileBytes(m_data + probe, "p");
            seen = WaitFor([&] { return Has(List(), probe); }, 500);
        }
        for (int i = 0; i < 20; ++i)
            ::DeleteFileW((m_data + L"probe" + std::to_wstring(i)).c_str());
        return seen && WaitFor([&] { return !Has(List(), probe); }, 5000);
    }

    Names List() const { return m_session.List(); }
    int IndexOf(const std::wstring& name) const
    {
        Names shown = List();
        auto found = std::find(shown.begin(), shown.end(), name);
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }
    // The cursor away from everything the test works on, marks kept.
    bool CursorTo(const std::wstring& name)
    {
        return m_session.FocusList() &&
               zrx::e2e::SetRemoteListCursor(m_zrx.Process(), m_session.ListWindow(), IndexOf(name));
    }
    // The list's cursor (focused and selected) rests on the entry of that name.
    bool CursorOn(const std::wstring& name) const
    {
        return WaitFor([&] {
            HWND list = m_session.ListWindow();
            int selected = zrx::e2e::ListItemInState(list, LVNI_SELECTED);
            return selected >= 0 && selected == zrx::e2e::ListItemInState(list, LVNI_FOCUSED) &&
                   selected == IndexOf(name);
        }, 5000);
    }
    bool Closed(HWND dialog) const { return WaitFor([&] { return !::IsWindowVisible(dialog); }, 10000); }
    // A dialog of that caption whose field shows the text (the one before may still be closing).
    HWND WaitForDialogShowing(const wchar_t* caption, int field, const std::wstring& text) const
    {
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = zrx::e2e::FindDialog(m_zrx.ProcessId(), caption, field);
            return dialog && Text(dialog, field) == text;
        }, 10000);
        return dialog && Text(dialog, field) == text ? dialog : nullptr;
    }

    zrx::e2e::FileOpsSession m_session{L"rename"};
    std::wstring m_data = m_session.Data();
    zrx::e2e::ZrxProcess& m_zrx = m_session.Zrx();
};

TEST_F(RenameE2E, TypedNameRenamesTheMarkedEntryAndTheCursorFollowsIt)
{
    for (const wchar_t* name : {L"old.txt", L"other.txt", L"zeta.txt"})
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + name, "r"));
    Start();
    ASSERT_TRUE(m_session.Mark({L"old.txt"})) << ShowNames(List());
    ASSERT_TRUE(CursorTo(L"zeta.txt"));

    m_zrx.PostCommand(kRename);
    HWND dialog = m_session.WaitForDialog(L"ZRX - Rename", kNewName);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog, kOriginalName), L"old.txt");
    EXPECT_EQ(Text(dialog, kNewName), L"old");
    EXPECT_EQ(Text(dialog, kExtension), L"txt");
    EXPECT_FALSE(::IsWindowVisible(Item(dialog, kContinueExtension)));
    HWND edit = Item(dialog, kNewName);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == edit; }, 5000));

    // The name of a neighbour: the program says so and stays in the dialog.
    SelectAllAndType(edit, L"other");
    PressEnter(edit);
    int boxes = 0;
    EXPECT_TRUE(m_session.WaitAnsweringBoxes([&] { return boxes > 0; }, boxes, 10000));
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_TRUE(FileExists(m_data + L"old.txt"));

    SelectAllAndType(edit, L"renamed");
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kNewName) == L"renamed"; }, 5000)) << Narrow(Text(dialog, kNewName));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-rename"));
    PressEnter(edit);
    EXPECT_TRUE(Closed(dialog));
    EXPECT_TRUE(WaitFor([&] { return FileExists(m_data + L"renamed.txt") && !FileExists(m_data + L"old.txt"); }));
    EXPECT_EQ(zrx::test::ReadFileBytes(m_data + L"renamed.txt"), "r");

    EXPECT_TRUE(WaitFor([&] { return Has(List(), L"renamed.txt") && !Has(List(), L"old.txt"); }, 5000))
        << ShowNames(List());
    EXPECT_TRUE(CursorOn(L"renamed.txt")) << ShowNames(List());
}

TEST_F(RenameE2E, SeveralMarkedEntriesOneDialogEachTheExtensionCarriedOn)
{
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.log"})
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + name, "m"));
    Start();
    ASSERT_TRUE(m_session.Mark({L"a.txt", L"b.txt"})) << ShowNames(List());
    ASSERT_TRUE(CursorTo(L"c.log"));

    m_zrx.PostCommand(kRename);
    HWND first = WaitForDialogShowing(L"ZRX - Rename", kOriginalName, L"a.txt");
    ASSERT_TRUE(first);
    EXPECT_TRUE(::IsWindowVisible(Item(first, kContinueExtension)));
    Click(first, kContinueExtension);
    EXPECT_TRUE(WaitFor([&] { return Checked(first, kContinueExtension); }, 5000));
    SelectAllAndType(Item(first, kExtension), L"md");
    SelectAllAndType(Item(first, kNewName), L"first");
    ASSERT_TRUE(WaitFor([&] { return Text(first, kNewName) == L"first" && Text(first, kExtension) == L"md"; }, 5000));
    PressEnter(Item(first, kNewName));

    HWND second = WaitForDialogShowing(L"ZRX - Rename", kOriginalName, L"b.txt");
    ASSERT_TRUE(second);
    EXPECT_EQ(Text(second, kExtension), L"md");
    EXPECT_TRUE(Checked(second, kContinueExtension));
    Type(Item(second, kNewName), L"second");
    ASSERT_TRUE(WaitFor([&] { return Text(second, kNewName) == L"second"; }, 5000)) << Narrow(Text(second, kNewName));
    PressEnter(Item(second, kNewName));
    EXPECT_TRUE(Closed(second));

    EXPECT_TRUE(WaitFor([&] {
        return FileExists(m_data + L"first.md") && FileExists(m_data + L"second.md") && !FileExists(m_data + L"a.txt") &&
               !FileExists(m_data + L"b.txt");
    }));
    EXPECT_TRUE(FileExists(m_data + L"c.log"));
    EXPECT_TRUE(CursorOn(L"second.md")) << ShowNames(List());
}

TEST_F(RenameE2E, NewFolderInTheShownFolderIsCreatedAndSelected)
{
    for (const wchar_t* name : {L"a.txt", L"z.txt"})
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + name, "n"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return IndexOf(L"z.txt") >= 0; }));
    ASSERT_TRUE(CursorTo(L"z.txt"));

    m_zrx.PostCommand(kNewFolder);
    HWND dialog = m_session.WaitForDialog(L"ZRX - New Folder", kFolderName);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog, kParent), L" " + m_data);
    HWND edit = Item(dialog, kFolderName);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(dialog) == edit; }, 5000));
    Type(edit, L"Made");
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kFolderName) == L"Made"; }, 5000));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-new-folder"));
    PressEnter(edit);
    EXPECT_TRUE(Closed(dialog));

    EXPECT_TRUE(WaitFor([&] {
        DWORD attributes = ::GetFileAttributesW((m_data + L"Made").c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }));
    EXPECT_TRUE(CursorOn(L"Made")) << ShowNames(List());
    EXPECT_EQ(FocusOf(m_zrx.Window()), m_session.ListWindow());
}

TEST_F(RenameE2E, NewFolderOneStepDownMakesItInTheSelectedFolderAndShowsIt)
{
    ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + L"a.txt", "n"));
    Start();
    // Made after the start, so that the watch sees inside it under Wine too.
    ASSERT_TRUE(::CreateDirectoryW((m_data + L"Outer").c_str(), nullptr));
    ASSERT_TRUE(WaitFor([&] { return IndexOf(L"Outer") >= 0; }, 5000)) << ShowNames(List());
    ASSERT_TRUE(CursorTo(L"Outer"));

    m_zrx.PostCommand(kNewFolder);
    HWND dialog = m_session.WaitForDialog(L"ZRX - New Folder", kFolderName);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(dialog, kParent), L" " + m_data);
    ASSERT_TRUE(::IsWindowEnabled(Item(dialog, kDown)));
    zrx::e2e::PressButton(dialog, kDown);
    EXPECT_TRUE(WaitFor([&] { return Text(dialog, kParent) == L" " + m_data + L"Outer\\"; }, 5000))
        << Narrow(Text(dialog, kParent));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowEnabled(Item(dialog, kDown)); }, 5000));
    Type(Item(dialog, kFolderName), L"Inner");
    ASSERT_TRUE(WaitFor([&] { return Text(dialog, kFolderName) == L"Inner"; }, 5000));
    PressEnter(Item(dialog, kFolderName));
    EXPECT_TRUE(Closed(dialog));

    EXPECT_TRUE(WaitFor([&] { return FileExists(m_data + L"Outer\\Inner"); }));
    EXPECT_FALSE(FileExists(m_data + L"Inner"));
    // The view went into the parent, where the new folder is selected.
    EXPECT_TRUE(CursorOn(L"Inner")) << ShowNames(List());
}

TEST_F(RenameE2E, AttributeThroughChildFoldersSetsBitsAndTheTimeStampOnDisk)
{
    for (const wchar_t* folder : {L"Tree", L"Tree\\sub"})
        ASSERT_TRUE(::CreateDirectoryW((m_data + folder).c_str(), nullptr));
    for (const wchar_t* file : {L"Tree\\top.txt", L"Tree\\sub\\deep.txt", L"aside.txt"})
        ASSERT_TRUE(zrx::test::WriteFileBytes(m_data + file, "a"));
    Start();
    ASSERT_TRUE(m_session.Mark({L"Tree"})) << ShowNames(List());

    m_zrx.PostCommand(kAttribute);
    HWND dialog = m_session.WaitForDialog(L"ZRX - Attribute", kChangeAttribute);
    ASSERT_TRUE(dialog);
    auto word = [](DWORD attributes) {
        wchar_t text[16];
        std::swprintf(text, 16, L"0x%08X", static_cast<unsigned>(attributes));
        return std::wstring(text);
    };
    const DWORD before = ::GetFileAttributesW((m_data + L"Tree").c_str());
    EXPECT_EQ(Text(dialog, kWord), word(before));
    zrx::e2e::PressButton(dialog, kReadOnly);
    zrx::e2e::PressButton(dialog, kHidden);
    EXPECT_TRUE(WaitFor([&] {
        return Text(dialog, kWord) == word(before | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN) &&
               Checked(dialog, kChangeAttribute);
    }, 5000)) << Narrow(Text(dialog, kWord));
    Click(dialog, kChildFolders);
    EXPECT_TRUE(WaitFor([&] { return Checked(dialog, kChildFolders); }, 5000));

    // A day well in the past set in both pickers; then the user steps the time picker's first
    // field with the arrow key, which ticks Change Time Stamp.
    SYSTEMTIME local{2009, 7, 0, 15, 10, 20, 30, 0};
    HWND timePicker = Item(dialog, kTimePicker);
    ASSERT_TRUE(zrx::e2e::SetRemoteDateTime(m_zrx.Process(), Item(dialog, kDatePicker), local));
    ASSERT_TRUE(zrx::e2e::SetRemoteDateTime(m_zrx.Process(), timePicker, local));
    EXPECT_FALSE(Checked(dialog, kChangeTime));
    bool stepped = FocusOn(timePicker);
    if (stepped) {
        ::PostMessageW(timePicker, WM_KEYDOWN, VK_UP, 1);
        stepped = WaitFor([&] { return Checked(dialog, kChangeTime); }, 3000);
    }
    if (!stepped)
        Click(dialog, kChangeTime);
    EXPECT_TRUE(WaitFor([&] { return Checked(dialog, kChangeTime); }, 5000));
    SYSTEMTIME shown{};
    ASSERT_TRUE(zrx::e2e::GetRemoteDateTime(m_zrx.Process(), timePicker, shown));
    // The step itself differs (Wine's picker notifies without changing the time): what counts is
    // what the pickers show.
    local.wHour = shown.wHour, local.wMinute = shown.wMinute, local.wSecond = shown.wSecond;
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-attribute"));
    zrx::e2e::PressButton(dialog, IDOK);
    EXPECT_TRUE(Closed(dialog));

    SYSTEMTIME utc{};
    FILETIME wanted{};
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) && ::SystemTimeToFileTime(&utc, &wanted));
    auto seconds = [](const FILETIME& time) {
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000;
    };
    auto facts = [&](const std::wstring& name) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW((m_data + name).c_str(), GetFileExInfoStandard, &data))
            data.dwFileAttributes = 0;
        return data;
    };
    // The top folder comes last, after its contents.
    EXPECT_TRUE(WaitFor([&] {
        WIN32_FILE_ATTRIBUTE_DATA top = facts(L"Tree");
        return (top.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && seconds(top.ftLastWriteTime) == seconds(wanted);
    }));
    // Wine keeps no read-only bit on a folder.
    const std::wstring probe = m_session.Dir() / L"probe";
    ::CreateDirectoryW(probe.c_str(), nullptr);
    ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    const bool folderKeepsReadOnly = ::GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_READONLY;
    for (const wchar_t* name : {L"Tree", L"Tree\\sub", L"Tree\\top.txt", L"Tree\\sub\\deep.txt"}) {
        WIN32_FILE_ATTRIBUTE_DATA data = facts(name);
        bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        EXPECT_EQ(seconds(data.ftLastWriteTime), seconds(wanted)) << Narrow(name);
        if (!folder || folderKeepsReadOnly)
            EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) << Narrow(name);
        EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) << Narrow(name);
        EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) << Narrow(name);
    }
    WIN32_FILE_ATTRIBUTE_DATA aside = facts(L"aside.txt");
    EXPECT_FALSE(aside.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_NE(seconds(aside.ftLastWriteTime), seconds(wanted));
    if (!stepped)
        GTEST_SKIP() << "the time picker took no arrow key from the driver here: Change Time Stamp was clicked";
    if (!folderKeepsReadOnly)
        GTEST_SKIP() << "this file system keeps no read-only bit on a folder (Wine): checked on the files only";
}

} // namespace
