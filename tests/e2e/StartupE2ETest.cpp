/*
 * Starts the real program from temporary copies of its folder and checks its titles, window
 * placement, settings files, status line and menu. A test prepares the settings files before the
 * start, waits until the program runs, and reads what was saved only after closing it, because the
 * window keys are written at exit. IniText and WindowKeys fetch those values through the Windows
 * profile functions, while raw bytes are compared where encoding or an untouched file matters. The
 * temporary folder is declared ahead of the process objects that run from it, so those are
 * destroyed first.
 */
#include <gtest/gtest.h>

#include <string>

#include "e2e/Driver.h"
#include "testkit/TestKit.h"

namespace {

using zrx::e2e::ZrxProcess;
using zrx::test::TempDir;

// The default "<missing>" tells an absent key, section or file from a key that is there with an
// empty value. The buffer keeps at most 511 characters.
std::wstring IniText(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t text[512] = {};
    ::GetPrivateProfileStringW(section, key, L"<missing>", text, 512, file.c_str());
    return text;
}

// The window keys written at exit, as they stand in the file.
std::wstring WindowKeys(const std::wstring& file)
{
    // Joins the six values into one string such as "x=40;y=30;...", so that a single search for
    // "<missing>" covers them all and a failure prints the whole set.
    std::wstring all;
    for (const wchar_t* key : {L"x", L"y", L"xsize", L"ysize", L"separator", L"scaler"})
        all += std::wstring(key) + L"=" + IniText(file, L"WINDOW", key) + L";";
    return all;
}

// Instances are counted per program file: two processes from folder A become 1 and 2, while one
// from folder B starts again at 1. Only the title of a second instance carries its number; the
// class name carries it for both.
TEST(Startup, TwoCopiesFromOneFolderAreInstancesOneAndTwo)
{
    TempDir dirA(L"instA"), dirB(L"instB");
    std::wstring programA = zrx::e2e::CopyProgramInto(dirA.path());
    std::wstring programB = zrx::e2e::CopyProgramInto(dirB.path());
    ASSERT_FALSE(programA.empty());

    ZrxProcess first, second, other;
    ASSERT_TRUE(first.Start(programA));
    ASSERT_TRUE(first.WaitUntilRunning());
    // Started only after the first one runs, so that which process becomes instance 1 does not
    // depend on timing.
    ASSERT_TRUE(second.Start(programA));
    ASSERT_TRUE(second.WaitUntilRunning());
    EXPECT_EQ(first.Title(), L"Zorix");
    EXPECT_EQ(first.ClassName(), L"ZRXCLASS1");
    EXPECT_EQ(second.Title(), L"Zorix [2]");
    EXPECT_EQ(second.ClassName(), L"ZRXCLASS2");

    // Another program file counts its own instances.
    ASSERT_TRUE(other.Start(programB));
    ASSERT_TRUE(other.WaitUntilRunning());
    EXPECT_EQ(other.Title(), L"Zorix");

    // All three are closed before any settings file is examined, since the window keys reach the
    // disk at exit.
    EXPECT_TRUE(second.Close());
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(other.Close());
    EXPECT_EQ(first.ExitCode(), 0u);

    for (const wchar_t* name : {L"App1.ini", L"App2.ini"}) {
        std::wstring file = dirA / name;
        SCOPED_TRACE(zrx::test::Narrow(file));
        ASSERT_TRUE(zrx::test::FileExists(file));
        std::wstring keys = WindowKeys(file);
        EXPECT_EQ(keys.find(L"<missing>"), std::wstring::npos) << zrx::test::Narrow(keys);
        // Created as UTF-16 so that any folder name survives.
        std::string bytes = zrx::test::ReadFileBytes(file);
        // Guards the substr below; the two bytes FF FE are the little-endian UTF-16 byte-order
        // mark.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    }
    // The third process belongs to the other folder, so it must leave no third file here but an
    // App1.ini of its own there.
    EXPECT_FALSE(zrx::test::FileExists(dirA / L"App3.ini"));
    EXPECT_TRUE(zrx::test::FileExists(dirB / L"App1.ini"));
    EXPECT_EQ(IniText(dirA / L"ZRX.ini", L"FILE", L"viewitem"), L"0x0000000F");
}

// Ending the first while the second still runs leaves a gap below a number in use. A title without
// a number shows that the third start filled the gap instead of becoming 3.
TEST(Startup, TheNextStartReusesTheNumberOfAnEndedInstance)
{
    TempDir dir(L"reuse");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    ZrxProcess first, second, third;
    ASSERT_TRUE(first.Start(program) && first.WaitUntilRunning());
    ASSERT_TRUE(second.Start(program) && second.WaitUntilRunning());
    EXPECT_TRUE(first.Close());
    ASSERT_TRUE(third.Start(program) && third.WaitUntilRunning());
    EXPECT_EQ(third.Title(), L"Zorix");
}

// The normal placement must come from App1.ini, and closing while maximised must not replace it
// with the maximised rectangle.
TEST(Startup, StoredPlacementIsUsedAndAMaximisedCloseKeepsIt)
{
    TempDir dir(L"maxim");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    std::wstring app1 = dir / L"App1.ini";
    ASSERT_TRUE(::WritePrivateProfileStringW(L"WINDOW", L"x", L"40", app1.c_str()));
    ::WritePrivateProfileStringW(L"WINDOW", L"y", L"30", app1.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"xsize", L"500", app1.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"ysize", L"400", app1.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"separator", L"250", app1.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"scaler", L"150", app1.c_str());
    // Taken before the start, so the byte comparison after the close catches a change in any
    // value, in key order or in encoding.
    std::string before = zrx::test::ReadFileBytes(app1);

    ZrxProcess zrx;
    ASSERT_TRUE(zrx.Start(program) && zrx.WaitUntilRunning());
    RECT rect = zrx.Rect();
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    // xsize and ysize are a width and a height, not edges: with x at 40 the right edge lies at
    // 540.
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 400);

    ::ShowWindowAsync(zrx.Window(), SW_MAXIMIZE);
    // ShowWindowAsync does not wait for the window, so its state is polled for up to 100 times 20
    // ms, about two seconds.
    for (int i = 0; i < 100 && !::IsZoomed(zrx.Window()); ++i)
        ::Sleep(20);
    ASSERT_TRUE(::IsZoomed(zrx.Window()));
    // Close only once the program has handled the maximize: a close racing Wine's own unmapping
    // of the restored window can end the process with an X error before it saves.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(zrx.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    EXPECT_TRUE(zrx.Close());
    EXPECT_EQ(zrx::test::ReadFileBytes(app1), before);
    std::wstring global = dir / L"ZRX.ini";
    // The view settings go to the global file, so they are saved although the instance's own file
    // stays as it was.
    EXPECT_EQ(IniText(global, L"FILE", L"viewitem"), L"0x0000000F");
    EXPECT_EQ(IniText(global, L"FILE", L"viewtype"), L"0x20000006");
    EXPECT_EQ(IniText(global, L"FILE", L"sortmode"), L"0x00000021");
}

// The stored window reaches 100 pixels past the right edge. With a work area from 0 to 1920, x is
// 1720 and the 300 pixel width would end at 2020; the program must move it so that it ends at
// 1920. The y of 10 already fits and must stay.
TEST(Startup, AWindowStoredBeyondTheWorkAreaIsPulledBack)
{
    TempDir dir(L"fit");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::wstring global = dir / L"ZRX.ini";
    // The global file is the fallback for a new instance's placement.
    ::WritePrivateProfileStringW(L"WINDOW", L"x", std::to_wstring(work.right - 300 + 100).c_str(), global.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"y", L"10", global.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"xsize", L"300", global.c_str());
    ::WritePrivateProfileStringW(L"WINDOW", L"ysize", L"200", global.c_str());
    ZrxProcess zrx;
    ASSERT_TRUE(zrx.Start(program) && zrx.WaitUntilRunning());
    RECT rect = zrx.Rect();
    EXPECT_EQ(rect.right, work.right - work.left);
    EXPECT_EQ(rect.top, 10);
    EXPECT_TRUE(zrx.Close());
}

TEST(Startup, SurvivesMissingEmptyAndBrokenSettingsFiles)
{
    // An empty string means that the file is not created, "<empty>" that it is created with no
    // bytes; the write helper below tells them apart.
    struct Case {
        const char* name;
        std::string global;
        std::string instance;
    };
    // The garbage text holds a zero byte at its start, so its length is given explicitly: 39
    // characters plus the literal's own terminating zero make 40. The instance values beside it
    // are a number beyond 32 bits, a word and a negative height.
    const Case cases[] = {
        {"no files", "", ""},
        {"empty files", "<empty>", "<empty>"},
        {"garbage", std::string("\x00\xFF[[[\r\n=\x01\x02viewitem\n[FILE\nviewitem=RGB(\n", 40),
         "[WINDOW]\nx=-99999999999\nxsize=abc\nysize=-5\n"},
        {"half a byte-order mark", "\xFF", "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(L"broken");
        std::wstring program = zrx::e2e::CopyProgramFolderInto(dir.path());
        ASSERT_FALSE(program.empty());
        auto write = [&](const wchar_t* name, const std::string& content) {
            if (content == "<empty>")
                zrx::test::WriteFileBytes(dir / name, std::string());
            else if (!content.empty())
                zrx::test::WriteFileBytes(dir / name, content);
        };
        write(L"ZRX.ini", c.global);
        write(L"App1.ini", c.instance);
        ZrxProcess zrx;
        ASSERT_TRUE(zrx.Start(program));
        ASSERT_TRUE(zrx.WaitUntilRunning());
        EXPECT_TRUE(zrx.Close());
        // Exit code 0 shows that the program also got through its saving at exit, not just through
        // reading the files.
        EXPECT_EQ(zrx.ExitCode(), 0u);
    }
}

TEST(Startup, StartupScreenIsPhotographed)
{
    TempDir dir(L"screen");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    ZrxProcess zrx;
    ASSERT_TRUE(zrx.Start(program));
    // Waits for the window alone: WaitUntilRunning would return too late to catch the startup
    // screen.
    ASSERT_NE(zrx.WaitForMainWindow(), nullptr);
    // Both startup lines are drawn within about 100 ms of the window; hold the program there.
    ::Sleep(150);
    zrx.Suspend();
    // The result is kept and checked after Resume, so that a failed screenshot cannot leave the
    // program suspended.
    bool saved = zrx::test::SaveScreenshot(L"startup-screen");
    zrx.Resume();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(zrx.WaitUntilRunning());
    EXPECT_TRUE(zrx.Close());
}

} // namespace

namespace {

// The state query is answered only for a program started for testing. Other tests leave the
// argument out and do get an answer.
TEST(Startup, AProgramStartedAsAUserWouldAnswersNoStateQuery)
{
    TempDir dir(L"release");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    ZrxProcess zrx;
    ASSERT_TRUE(zrx.Start(program, L"", /*forTesting=*/false) && zrx.WaitUntilRunning());
    EXPECT_FALSE(zrx.QueryUiState().ok);
    EXPECT_TRUE(zrx.Close());
}

TEST(Startup, TheRunningProgramReportsItsStatusLineAndMenu)
{
    TempDir dir(L"state");
    std::wstring program = zrx::e2e::CopyProgramInto(dir.path());
    ZrxProcess zrx;
    ASSERT_TRUE(zrx.Start(program) && zrx.WaitUntilRunning());
    zrx::test::UiState state = zrx.QueryUiState();
    ASSERT_TRUE(state.ok);
    EXPECT_EQ(state.parts, L"300,500,1000,1100,1200");
    // The default view values: every column but attributes; locked, system and hidden shown.
    EXPECT_TRUE(state.Checked(1411));
    EXPECT_TRUE(state.Checked(1414));
    EXPECT_FALSE(state.Checked(1415));
    EXPECT_TRUE(state.Checked(1421));
    EXPECT_TRUE(state.Checked(1423));
    EXPECT_TRUE(state.Enabled(1140));

    zrx.PostCommand(1411);
    // A sent query overtakes a posted command: ask until the command has been carried out.
    bool unchecked = false;
    for (ULONGLONG end = ::GetTickCount64() + 10000; !unchecked && ::GetTickCount64() < end; ::Sleep(50)) {
        zrx::test::UiState now = zrx.QueryUiState();
        // A query that failed must not pass for an unchecked item, hence the test of ok first.
        unchecked = now.ok && !now.Checked(1411);
    }
    EXPECT_TRUE(unchecked);
    EXPECT_TRUE(zrx.Close());
    wchar_t text[32] = {};
    ::GetPrivateProfileStringW(L"FILE", L"viewitem", L"", text, 32, (dir / L"ZRX.ini").c_str());
    // Switching the column off clears the lowest bit of the default: 0x0F becomes 0x0E.
    EXPECT_STREQ(text, L"0x0000000E");
}

} // namespace
