// Runlow.exe end to end under Wine: exit codes, the error box (read and closed from here by
// finding its window), and the arguments the started program really received.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

using namespace zrx::test;

// Builds the text the error box is expected to show for a code. System messages end in a line
// break, which is trimmed because the box goes on with the code in the same line. If the lookup
// fails, n is 0 and the result is empty.
std::wstring SystemText(DWORD code)
{
    wchar_t buffer[1024] = {};
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1024, nullptr);
    std::wstring text(buffer, n);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

// Keeps the trailing backslash, so callers can append a file name directly.
std::wstring TestBinDir()
{
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

// The exit code starts as STILL_ACTIVE, so a run that never started or never ended cannot pass for
// a clean exit with 0.
struct Outcome {
    DWORD exitCode = STILL_ACTIVE;
    int boxes = 0;
    std::wstring caption;
    std::wstring text;
};

// Travels through the LPARAM of EnumWindows: the process id goes in, the window found comes out.
struct BoxSearch {
    DWORD processId;
    HWND box = nullptr;
};

// Accepts a visible top-level window of the given process with the class of standard dialogs,
// which message boxes use. A box not yet visible is left for the next poll. FALSE stops the
// enumeration at the first match.
BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    bool dialog = std::wstring(className) == L"#32770";
    if (owner == search->processId && dialog && ::IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// Keeps the longest static text, since a box can have other static controls beside its message,
// such as the icon. The string passed in is replaced only by a longer one, so it must start out
// empty.
BOOL CALLBACK LongestStatic(HWND child, LPARAM param)
{
    auto* text = reinterpret_cast<std::wstring*>(param);
    wchar_t className[64] = {};
    ::GetClassNameW(child, className, 64);
    if (std::wstring(className) != L"Static")
        return TRUE;
    // One character more than the length leaves room for the terminator; the resize to the copied
    // count cuts it off again.
    std::wstring value(::GetWindowTextLengthW(child) + 1, L'\0');
    value.resize(::GetWindowTextW(child, value.data(), static_cast<int>(value.size())));
    if (value.size() > text->size())
        *text = value;
    return TRUE;
}

std::wstring WindowText(HWND window)
{
    std::wstring value(::GetWindowTextLengthW(window) + 1, L'\0');
    value.resize(::GetWindowTextW(window, value.data(), static_cast<int>(value.size())));
    return value;
}

// Runs Runlow.exe with `arguments`, closing any message box it shows and keeping its texts;
// a screenshot of the first box is saved under `screenshot` when one is named.
Outcome RunRunlow(const std::wstring& arguments, const wchar_t* screenshot = nullptr)
{
    Outcome outcome;
    std::wstring program = DistDir() + L"Runlow.exe";
    std::wstring line = L"\"" + program + L"\" " + arguments;
    // CreateProcessW may write to the command line, so it gets a writable copy with its own
    // terminator.
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &started)) {
        ADD_FAILURE() << "cannot start Runlow.exe: " << ::GetLastError();
        return outcome;
    }
    zrx::UniqueHandle process(started.hProcess);
    zrx::UniqueHandle thread(started.hThread);
    // Polls for about 30 seconds: each pass waits up to 100 ms for the exit and, failing that,
    // looks for a box to close.
    for (int i = 0; i < 300; ++i) {
        if (::WaitForSingleObject(process.get(), 100) == WAIT_OBJECT_0)
            break;
        BoxSearch search{started.dwProcessId};
        ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box) {
            // Counts passes that found a box. The pause after posting IDOK gives the box time to
            // go; one still open at the next pass would be counted again.
            ++outcome.boxes;
            outcome.caption = WindowText(search.box);
            ::EnumChildWindows(search.box, LongestStatic, reinterpret_cast<LPARAM>(&outcome.text));
            if (outcome.boxes == 1 && screenshot)
                SaveScreenshot(screenshot);
            ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
            ::Sleep(200);
        }
    }
    // The loop also ends by running out of passes. A process still alive then is killed, and the
    // exit code stays STILL_ACTIVE.
    if (::WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "Runlow.exe did not end";
        ::TerminateProcess(process.get(), 1);
        return outcome;
    }
    ::GetExitCodeProcess(process.get(), &outcome.exitCode);
    return outcome;
}

// The lines ArgRecorder wrote into `folder`: its command line, then its arguments.
std::vector<std::string> RecordedLines(const std::wstring& folder)
{
    // The folder must end in a backslash, as TempDir paths do.
    std::wstring path = folder + L"args.txt";
    std::string record;
    // The recorder is a process of its own and may still be writing when Runlow has ended, hence
    // up to 10 seconds of retries. The file appears by a rename, so content that is not empty is
    // complete.
    for (int i = 0; i < 100 && record.empty(); ++i) {
        record = ReadFileBytes(path);
        if (record.empty())
            ::Sleep(100);
    }
    std::vector<std::string> lines;
    std::istringstream stream(record);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Copies the recorder into a subfolder of the test's choice, so that its path can contain a space.
// Returns the full path of the copy.
std::wstring RecorderIn(const TempDir& dir, const std::wstring& subfolder)
{
    std::wstring folder = dir.path() + subfolder;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring copy = folder + L"\\ArgRecorder.exe";
    std::wstring original = TestBinDir() + L"RunlowArgRecorder.exe";
    EXPECT_TRUE(::CopyFileW(original.c_str(), copy.c_str(), FALSE));
    return copy;
}

// Without /P the launcher must fail with ERROR_INVALID_DATA, which is 13 or 0x0000000d, and show
// the parameters where the program would stand.
TEST(RunlowGui, MissingProgramExits13WithTheSystemText)
{
    Outcome outcome = RunRunlow(L"/C=-x");
    EXPECT_EQ(outcome.exitCode, static_cast<DWORD>(ERROR_INVALID_DATA));
    ASSERT_EQ(outcome.boxes, 1);
    EXPECT_EQ(outcome.caption, L"Runlow");
    EXPECT_EQ(outcome.text, SystemText(ERROR_INVALID_DATA) + L" (0x0000000d)\n\n-x");
}

TEST(RunlowGui, UnknownModeExits13)
{
    Outcome outcome = RunRunlow(L"/P=notepad.exe /M=Elevate");
    EXPECT_EQ(outcome.exitCode, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(outcome.boxes, 1);
    EXPECT_NE(outcome.text.find(L"(0x0000000d)"), std::wstring::npos) << Narrow(outcome.text);
}

// The expected text is built from the actual exit code, so the test does not fix which error the
// shell reports, only that exit code, message and hex number agree.
TEST(RunlowGui, MissingFileShowsTheShellsError)
{
    TempDir dir(L"runlow");
    std::wstring missing = dir.path() + L"none.exe";
    Outcome outcome = RunRunlow(L"/P=\"" + missing + L"\"", L"runlow_error_box");
    ASSERT_NE(outcome.exitCode, 0u);
    ASSERT_EQ(outcome.boxes, 1);
    EXPECT_EQ(outcome.caption, L"Runlow");
    EXPECT_EQ(outcome.text, SystemText(outcome.exitCode) +
            zrx::Format(L" (0x%08x)\n\n", static_cast<unsigned>(outcome.exitCode)) + missing);
}

TEST(RunlowGui, PlainModeHandsQuotedParametersOverWhole)
{
    struct Case { std::wstring option; std::vector<std::string> expected; };
    // The second case shows that only double quotes group words for the child: `'c'` arrives with
    // its single quotes.
    const Case cases[] = {
        {L"/C='\"two words\" plain'", {"two words", "plain"}},
        {L"/C=[\"a b\" 'c']", {"a b", "'c'"}},
    };
    for (const auto& c : cases) {
        TempDir dir(L"runlow");
        std::wstring recorder = RecorderIn(dir, L"bin");
        // The paths stand unquoted here, so the temporary folder must have no space in its path,
        // or the values would end there.
        Outcome outcome = RunRunlow(L"/P=" + recorder + L" " + c.option + L" /W=" + dir.path());
        EXPECT_EQ(outcome.exitCode, 0u) << Narrow(outcome.text);
        EXPECT_EQ(outcome.boxes, 0);
        std::vector<std::string> lines = RecordedLines(dir.path());
        // Two lines come before the parameters: the whole command line and the program name. For
        // `"two words" plain` that makes four lines.
        ASSERT_EQ(lines.size(), c.expected.size() + 2) << Narrow(c.option);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.expected);
    }
}

// A window of a helper process set as the desktop shell window for the test's duration.
class ShellWindow {
public:
    // Returns only when the helper's window is the shell window, or when that has failed; the
    // caller must ask ok().
    ShellWindow()
    {
        std::wstring program = TestBinDir() + L"RunlowShellHelper.exe";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        std::vector<wchar_t> line(program.begin(), program.end());
        line.push_back(L'\0');
        if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                nullptr, &startup, &started))
            return;
        m_process.reset(started.hProcess);
        ::CloseHandle(started.hThread);
        // Waits about 10 seconds at most and gives up early if the helper exits. Comparing the
        // owner makes sure that the shell window is the helper's and not another one.
        for (int i = 0; i < 100 && !m_window; ++i) {
            HWND shell = ::GetShellWindow();
            DWORD owner = 0;
            if (shell && ::GetWindowThreadProcessId(shell, &owner) && owner == started.dwProcessId)
                m_window = shell;
            else if (::WaitForSingleObject(m_process.get(), 100) == WAIT_OBJECT_0)
                break;
        }
    }
    ~ShellWindow()
    {
        if (!m_process)
            return;
        // WM_CLOSE destroys the helper's window, which ends its message loop. Without a window
        // there is nothing to ask, so the helper is terminated after the wait.
        if (m_window)
            ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process.get(), 1);
    }
    bool ok() const { return m_window != nullptr; }

private:
    zrx::UniqueHandle m_process;
    HWND m_window = nullptr;
};

TEST(RunlowGui, TokenModeWithoutShellWindowFailsWithTheSystemsError)
{
    // With a real shell window the launch could succeed, and there would be no error to check.
    if (::GetShellWindow())
        GTEST_SKIP() << "a desktop shell window exists here";
    TempDir dir(L"runlow");
    std::wstring recorder = RecorderIn(dir, L"bin");
    Outcome outcome = RunRunlow(L"/M=Token /P=" + recorder + L" /W=" + dir.path());
    ASSERT_NE(outcome.exitCode, 0u);
    ASSERT_EQ(outcome.boxes, 1);
    EXPECT_EQ(outcome.text, SystemText(outcome.exitCode) +
            zrx::Format(L" (0x%08x)\n\n", static_cast<unsigned>(outcome.exitCode)) + recorder);
    // No record means the program was not started in some other way after the failure.
    EXPECT_FALSE(FileExists(dir.path() + L"args.txt"));
}

TEST(RunlowGui, TokenModeStartsTheProgramWithItsParameters)
{
    if (::GetShellWindow())
        GTEST_SKIP() << "a desktop shell window exists already; the test needs its own";
    // Declared before the run, so the shell window lasts until the test ends.
    ShellWindow shell;
    ASSERT_TRUE(shell.ok()) << "the helper could not set a shell window";
    TempDir dir(L"runlow");
    std::wstring recorder = RecorderIn(dir, L"with space");
    Outcome outcome = RunRunlow(
        L"/M=token /P=\"" + recorder + L"\" /C='\"two words\" x' /W=" + dir.path());
    EXPECT_EQ(outcome.exitCode, 0u) << Narrow(outcome.text);
    EXPECT_EQ(outcome.boxes, 0);
    std::vector<std::string> lines = RecordedLines(dir.path());
    ASSERT_EQ(lines.size(), 4u);
    // The folder name has a space, so a whole path here proves that the launcher quoted the
    // program in the command line.
    EXPECT_EQ(lines[1], Narrow(recorder));
    EXPECT_EQ(lines[2], "two words");
    EXPECT_EQ(lines[3], "x");
}

} // namespace
