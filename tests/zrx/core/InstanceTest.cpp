/*
 * Checks how copies of the program are told apart: by a number claimed for each program file, by
 * their windows and by names built from the program's path. GetInstanceNumber gives the lowest
 * free number, and a claim lasts as long as its handle is open, so the order of calls and resets
 * decides each number expected here. The window test needs the real path of the test program and a
 * real window.
 */
#include <gtest/gtest.h>

#include "zrx/core/Instance.h"
#include "zrx/core/ProgramPaths.h"

namespace {

TEST(GetInstanceNumber, ClaimsAreUniquePerProgramFileAndFreedWithTheirOwner)
{
    const std::wstring fileA = L"Z:\\nowhere\\copy-a\\ZRX.exe";
    const std::wstring fileB = L"Z:\\nowhere\\copy-b\\ZRX.exe";
    // These handles stay open to keep their numbers taken; closing one early would change the
    // numbers that follow.
    zrx::UniqueHandle first, second, other;
    EXPECT_EQ(zrx::GetInstanceNumber(fileA, &first), 1);
    EXPECT_EQ(zrx::GetInstanceNumber(fileA, &second), 2);
    // The number a new process would get, without taking it.
    EXPECT_EQ(zrx::GetInstanceNumber(fileA, nullptr), 3);
    EXPECT_EQ(zrx::GetInstanceNumber(fileA, nullptr), 3);
    // Another program file counts on its own; names compare without case.
    EXPECT_EQ(zrx::GetInstanceNumber(fileB, &other), 1);
    zrx::UniqueHandle again;
    // The two calls with nullptr left 3 free, so this claim gets it, though the path is spelt in
    // another case.
    EXPECT_EQ(zrx::GetInstanceNumber(L"z:\\NOWHERE\\copy-a\\zrx.EXE", &again), 3);
    // Frees 1 while 2 and 3 stay taken: the next claim fills the gap instead of getting 4.
    first.reset();
    zrx::UniqueHandle reused;
    EXPECT_EQ(zrx::GetInstanceNumber(fileA, &reused), 1);
}

TEST(IsProgramWindowRunning, OnlyWindowsOfTheSameProgramFileCount)
{
    const std::wstring className = L"ZRXCLASS_TEST_77";
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className.c_str();
    ASSERT_TRUE(::RegisterClassW(&wc));
    // The window is never shown, so a hidden one has to count as well.
    HWND window = ::CreateWindowW(className.c_str(), L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    std::wstring self = zrx::ModuleFilePath(nullptr);
    EXPECT_TRUE(zrx::IsProgramWindowRunning(className, self));
    // Here the class matches but the program file does not; the next line has it the other way
    // round. Both must match.
    EXPECT_FALSE(zrx::IsProgramWindowRunning(className, L"C:\\elsewhere\\ZRX.exe"));
    EXPECT_FALSE(zrx::IsProgramWindowRunning(L"ZRXCLASS_TEST_NONE", self));
    ::DestroyWindow(window);
    // The class is still registered at this point, so the answer follows the window and not the
    // class.
    EXPECT_FALSE(zrx::IsProgramWindowRunning(className, self));
    ::UnregisterClassW(className.c_str(), wc.hInstance);
}

TEST(ProgramPaths, NamesDerivedFromTheProgramFile)
{
    // The folder keeps its closing backslash, so file names can be appended directly. The settings
    // file takes its name from the program file: ZRX.exe gives ZRX.ini.
    zrx::ProgramPaths paths = zrx::MakeProgramPaths(L"C:\\Apps\\Zorix\\ZRX.exe");
    EXPECT_EQ(paths.programFolder, L"C:\\Apps\\Zorix\\");
    EXPECT_EQ(paths.programName, L"ZRX.exe");
    EXPECT_EQ(paths.globalSettings, L"C:\\Apps\\Zorix\\ZRX.ini");
    EXPECT_EQ(paths.languageFolder, L"C:\\Apps\\Zorix\\Language\\");
    EXPECT_EQ(zrx::InstanceSettingsFile(paths.programFolder, 12), L"C:\\Apps\\Zorix\\App12.ini");
    EXPECT_EQ(zrx::InstanceClassName(3), L"ZRXCLASS3");
    std::wstring self = zrx::ModuleFilePath(nullptr);
    EXPECT_GT(self.size(), 4u);
    EXPECT_EQ(self.substr(self.size() - 4), L".exe");
}

} // namespace
