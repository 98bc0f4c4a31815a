/*
 * Runs a helper program with its output captured, and checks how much output is kept, how the time
 * limit ends a run and what a failed start returns. RunConsoleProgram reports the details of a
 * run, while RunConsoleCommand gives the output as wide text or nothing. The helper writes the
 * process id of the child it starts to a file, from which the tests learn which process must have
 * ended.
 */
#include "zrx/tools/ConsoleCommand.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zrx {
namespace {

std::wstring Helper()
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // Keeps the last backslash, so the helper's name can be appended directly; the helper is
    // expected beside the test program.
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + L"console_helper.exe";
}

DWORD ReadPid(const std::wstring& file)
{
    std::string text = test::ReadFileBytes(file);
    // 0 stands for no id, which the callers check before they wait for the process.
    return text.empty() ? 0 : static_cast<DWORD>(std::stoul(text));
}

// Whether a process of that id has ended (or is gone) within the time.
bool ProcessEnds(DWORD pid, DWORD timeoutMs)
{
    // SYNCHRONIZE is the access right that waiting needs. If the process can't be opened, it is
    // taken as gone.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return true;
    bool ended = ::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

TEST(ConsoleCommandTest, OutputLargerThanThePipeIsReadWhileTheProgramRuns)
{
    // About 400 KB: far more than a pipe holds, and more than the kept limit.
    ConsoleRun run = RunConsoleProgram(Helper(), L"spew 12000", 60000, 128 * 1024);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    // Reading must go on after the kept limit is reached: otherwise the helper would block on a
    // full pipe and never get to its exit code of 3.
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(run.output.size(), 128u * 1024);
    EXPECT_TRUE(run.truncated);
    // The beginning of the output is kept and the rest is dropped.
    EXPECT_EQ(run.output.rfind("line 0 of", 0), 0u);

    auto text = RunConsoleCommand(Helper(), L"spew 3", 20000);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(L"line 2 of the helper's output"), std::wstring::npos);
}

TEST(ConsoleCommandTest, AProgramThatDoesNotEndIsEndedWithWhatItStartedWhenTheTimeRunsOut)
{
    test::TempDir dir(L"console");
    std::wstring pidFile = dir / L"child.pid";
    auto start = std::chrono::steady_clock::now();
    ConsoleRun run = RunConsoleProgram(Helper(), L"spawn \"" + pidFile + L"\"", 1500);
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    // The bound is ten times the limit of 1500 ms, so a slow machine passes while an endless wait
    // fails.
    EXPECT_LT(spent, std::chrono::seconds(15));
    DWORD child = ReadPid(pidFile);
    ASSERT_NE(child, 0u) << "the helper did not start its child";
    // Ending the helper alone is not enough; the child it started must go too.
    EXPECT_TRUE(ProcessEnds(child, 5000)) << "the child outlived the time";
    EXPECT_FALSE(RunConsoleCommand(Helper(), L"hang", 500).has_value());
}

TEST(ConsoleCommandTest, AChildStillHoldingThePipeAfterTheProgramEndedCountsAgainstTheTime)
{
    test::TempDir dir(L"console");
    std::wstring pidFile = dir / L"child.pid";
    auto start = std::chrono::steady_clock::now();
    ConsoleRun run = RunConsoleProgram(Helper(), L"detach \"" + pidFile + L"\"", 1500);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // The helper itself has ended, but its child still holds the pipe's write end, so reading
    // can't reach the end and the run counts as unfinished.
    EXPECT_FALSE(run.finished);
    DWORD child = ReadPid(pidFile);
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(ProcessEnds(child, 5000));
}

TEST(ConsoleCommandTest, AProgramThatCannotStartGivesNothing)
{
    ConsoleRun run = RunConsoleProgram(L"C:\\no\\such\\program.exe", L"", 1000);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(RunConsoleCommand(L"C:\\no\\such\\program.exe", L"", 1000).has_value());
    EXPECT_NE(SystemProgram(L"net.exe").find(L"\\net.exe"), std::wstring::npos);
}

} // namespace
} // namespace zrx
