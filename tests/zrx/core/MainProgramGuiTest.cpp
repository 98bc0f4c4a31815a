// The real ZRX.exe, copied into a scratch folder and driven from outside through its window.
#include "testkit/UiStateDriver.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

struct Found {
    const wchar_t* className;
    DWORD processId;  // 0: any
    HWND window;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM data)
{
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (wcscmp(name, found->className) == 0 && (!found->processId || pid == found->processId) && ::GetMenu(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// A main window whose menu is attached: its startup has finished.
HWND WaitForRunningWindow(const wchar_t* className, DWORD processId, DWORD timeoutMs = 20000)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (::GetTickCount64() < end) {
        Found found{className, processId, nullptr};
        ::EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
        if (found.window)
            return found.window;
        ::Sleep(50);
    }
    return nullptr;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs = 20000)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (::IsWindow(window) && ::GetTickCount64() < end)
        ::Sleep(50);
    return !::IsWindow(window);
}

std::wstring IniText(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t buffer[128] = {};
    ::GetPrivateProfileStringW(section, key, L"", buffer, 128, file.c_str());
    return buffer;
}

class MainProgramGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        program = dir / L"ZRX.exe";
        ASSERT_TRUE(::CopyFileW((test::DistDir() + L"ZRX.exe").c_str(), program.c_str(), FALSE));
        std::wstring commandLine = L"\"" + program + L"\" \"" + dir.path() + L"\"";
        STARTUPINFOW startup{sizeof startup};
        ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     dir.path().c_str(), &startup, &process));
        window = WaitForRunningWindow(L"ZRXCLASS1", process.dwProcessId);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (::IsWindow(window)) {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
            ::WaitForSingleObject(process.hProcess, 20000);
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    // Closes a second instance started by the program itself.
    void CloseSecondInstance()
    {
        HWND second = WaitForRunningWindow(L"ZRXCLASS2", 0);
        ASSERT_NE(second, nullptr);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(second, &pid);
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
        ::PostMessageW(second, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntilGone(second));
        // Its number stays taken until the process has ended, not only its window.
        if (process) {
            EXPECT_EQ(::WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
            ::CloseHandle(process);
        }
    }

    test::TempDir dir{L"program"};
    std::wstring program;
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

TEST_F(MainProgramGuiTest, StatusLineAndMenuAsADriverSeesThem)
{
    test::UiState state = test::QueryUiState(window);
    ASSERT_TRUE(state.ok);
    EXPECT_EQ(state.parts, L"300,500,1000,1100,1200");
    EXPECT_EQ(state.status.size(), 5u);
    EXPECT_EQ(state.menuText[1140], L"Exit(&X)");
    EXPECT_TRUE(state.Enabled(1140));
    EXPECT_TRUE(state.Enabled(1411));
    // Features that do not exist yet are greyed, not wired to nothing.
    EXPECT_FALSE(state.Enabled(1110));
    EXPECT_FALSE(state.Enabled(1610));
    ::Sleep(300);
    EXPECT_TRUE(test::SaveScreenshot(L"mainwindow-empty"));
}

TEST_F(MainProgramGuiTest, ViewCommandFlipsItsCheckAndItsSetting)
{
    test::UiState before = test::QueryUiState(window);
    ASSERT_TRUE(before.ok);
    EXPECT_TRUE(before.Checked(1411));   // viewitem 15: extension, size, date, time
    EXPECT_FALSE(before.Checked(1415));  // no attribute column
    EXPECT_TRUE(before.Checked(1423));   // viewtype 0x20000006: hidden files shown

    ::SendMessageW(window, WM_COMMAND, 1415, 0);
    ::SendMessageW(window, WM_COMMAND, 1423, 0);
    test::UiState after = test::QueryUiState(window);
    EXPECT_TRUE(after.Checked(1415));
    EXPECT_FALSE(after.Checked(1423));
    EXPECT_TRUE(after.Checked(1411));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(IniText(dir / L"ZRX.ini", L"FILE", L"viewitem"), L"0x0000001F");
    EXPECT_EQ(IniText(dir / L"ZRX.ini", L"FILE", L"viewtype"), L"0x20000004");
    EXPECT_FALSE(IniText(dir / L"App1.ini", L"WINDOW", L"xsize").empty());
}

TEST_F(MainProgramGuiTest, NewWindowWritesTheNextSettingsFileOnlyWhenMissing)
{
    // Present: left as it is. A UTF-16 file, written and compared byte for byte.
    const std::u16string text = u"\uFEFF[WINDOW]\r\nx=5\r\n";
    const std::string kept(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    ASSERT_EQ(kept.size(), 32u);
    ASSERT_TRUE(test::WriteFileBytes(dir / L"App2.ini", kept));
    ASSERT_EQ(IniText(dir / L"App2.ini", L"WINDOW", L"x"), L"5");
    ::SendMessageW(window, WM_COMMAND, 1399, 0);
    // Read before the second instance closes: it saves its own placement then.
    EXPECT_EQ(test::ReadFileBytes(dir / L"App2.ini"), kept);
    CloseSecondInstance();

    // Missing: written with our placement and the given position.
    ASSERT_TRUE(::DeleteFileW((dir / L"App2.ini").c_str()));
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::SendMessageW(window, WM_COMMAND, 1399, 0);
    // The given position is the current root button's lower left corner: inside our window.
    const int x = _wtoi(IniText(dir / L"App2.ini", L"WINDOW", L"x").c_str());
    const int y = _wtoi(IniText(dir / L"App2.ini", L"WINDOW", L"y").c_str());
    EXPECT_TRUE(x >= rect.left && x < rect.right && y > rect.top && y < rect.bottom) << x << "," << y;
    EXPECT_EQ(IniText(dir / L"App2.ini", L"WINDOW", L"xsize"), std::to_wstring(rect.right - rect.left));
    EXPECT_EQ(IniText(dir / L"App2.ini", L"WINDOW", L"separator"), L"300");
    CloseSecondInstance();
}

} // namespace
} // namespace zrx
