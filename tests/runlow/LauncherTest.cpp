// The launcher's decisions through fake system calls: what each mode would start, and which
// exit code each failure gives.
#include <gtest/gtest.h>

#include <string>

#include "common/Format.h"
#include "runlow/ErrorReport.h"
#include "runlow/Launcher.h"

namespace {

using namespace zrx::runlow;

// What the shell fake last received. The null flags are needed because Text turns a null pointer
// into an empty string, which would hide the difference.
struct ShellCall {
    int count = 0;
    DWORD mask = 0;
    HWND owner = nullptr;
    std::wstring verb, file, parameters, folder;
    bool verbNull = false, parametersNull = false, folderNull = false;
    int show = -1;
};
struct TokenCall {
    int count = 0;
    std::wstring application, commandLine, folder;
    bool folderNull = false;
    // The tests expect 0 for both flags, so 99 shows a value that was not recorded.
    DWORD logonFlags = 99, creationFlags = 99;
    LPVOID environment = nullptr;
    DWORD startFlags = 0;
    WORD show = 0;
};
struct BoxCall {
    int count = 0;
    HWND owner = nullptr;
    std::wstring text, caption;
    UINT type = 0;
};

// What the fakes answer and what they saw.
struct World {
    // The defaults describe a machine where everything works: 42 is above 32, the highest shell
    // answer that means an error. A test changes just the answers it needs.
    BOOL shellOk = TRUE;
    INT_PTR shellAnswer = 42;
    DWORD shellError = 0;
    // Any value but 0 makes opening the shell token fail with that code.
    DWORD tokenError = 0;
    BOOL startOk = TRUE;
    DWORD startError = 0;
    ShellCall shell;
    TokenCall token;
    BoxCall box;
};
// Global because the fakes are plain function pointers with no argument through which a test could
// hand them its state.
World g_world;

// Building a std::wstring from a null pointer is undefined, so null is read as empty.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

// Copies the strings while the call is running, as the caller's pointers need not stay valid after
// it. The last error is set after the copying, so that no allocation in between can change what
// the launcher reads.
BOOL WINAPI FakeShellExecuteEx(SHELLEXECUTEINFOW* info)
{
    ShellCall& call = g_world.shell;
    ++call.count;
    call.mask = info->fMask;
    call.owner = info->hwnd;
    call.verbNull = !info->lpVerb;
    call.verb = Text(info->lpVerb);
    call.file = Text(info->lpFile);
    call.parametersNull = !info->lpParameters;
    call.parameters = Text(info->lpParameters);
    call.folderNull = !info->lpDirectory;
    call.folder = Text(info->lpDirectory);
    call.show = info->nShow;
    // The shell reports its answer in this field besides the BOOL, and the tests set the two
    // independently.
    info->hInstApp = reinterpret_cast<HINSTANCE>(g_world.shellAnswer);
    ::SetLastError(g_world.shellError);
    return g_world.shellOk;
}

DWORD FakeOpenShellToken(HANDLE* token)
{
    *token = nullptr;
    if (g_world.tokenError)
        return g_world.tokenError;
    *token = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The token is an unnamed event: a real kernel handle, so closing it works as it would for a
    // token.
    return 0;
}

BOOL WINAPI FakeCreateProcessWithToken(HANDLE, DWORD logonFlags, LPCWSTR application,
    LPWSTR commandLine, DWORD creationFlags, LPVOID environment, LPCWSTR folder,
    LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process)
{
    TokenCall& call = g_world.token;
    ++call.count;
    call.logonFlags = logonFlags;
    call.application = Text(application);
    call.commandLine = Text(commandLine);
    // The real start may write into the line: it must be a buffer of its own.
    if (commandLine && *commandLine) {
        // Writing to a string literal would fault here. The first character is put back, so the
        // caller's line ends up unchanged.
        wchar_t first = commandLine[0];
        commandLine[0] = L'#';
        commandLine[0] = first;
    }
    call.creationFlags = creationFlags;
    call.environment = environment;
    call.folderNull = !folder;
    call.folder = Text(folder);
    call.startFlags = startup->dwFlags;
    call.show = startup->wShowWindow;
    *process = PROCESS_INFORMATION{};
    ::SetLastError(g_world.startError);
    // The process information was zeroed above, so even a successful start hands back null process
    // and thread handles.
    return g_world.startOk;
}

int WINAPI FakeMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    BoxCall& call = g_world.box;
    ++call.count;
    call.owner = owner;
    call.text = Text(text);
    call.caption = Text(caption);
    call.type = type;
    return IDOK;
}

// The functions are matched to the members of SystemCalls by position, so the order here must
// follow that type.
const SystemCalls kFakes{&FakeShellExecuteEx, &FakeOpenShellToken, &FakeCreateProcessWithToken,
    &FakeMessageBox};

class Launcher : public testing::Test {
protected:
    // Resets the state before each test. Tests that run several cases in one body must reset it
    // themselves, or call counts would add up.
    void SetUp() override { g_world = World{}; }
    DWORD Run(std::u16string_view line) { return RunLauncher(line, kFakes); }
};

TEST_F(Launcher, PlainModePassesEveryOptionToTheShell)
{
    // The single quotes enclose the value of /C, so its spaces and double quotes reach the shell
    // unchanged.
    EXPECT_EQ(Run(u"/P=C:\\a.exe /C='\"two words\" x' /W=C:\\work /S=3 /V=edit"), 0u);
    const ShellCall& call = g_world.shell;
    ASSERT_EQ(call.count, 1);
    EXPECT_EQ(call.owner, nullptr);
    EXPECT_EQ(call.verb, L"edit");
    EXPECT_EQ(call.file, L"C:\\a.exe");
    EXPECT_EQ(call.parameters, L"\"two words\" x");
    EXPECT_EQ(call.folder, L"C:\\work");
    EXPECT_EQ(call.show, 3);
    // Keeps the shell from showing its own error box; the launcher reports failures through the
    // message box call.
    EXPECT_TRUE(call.mask & SEE_MASK_FLAG_NO_UI);
    EXPECT_EQ(g_world.box.count, 0);
}

TEST_F(Launcher, PlainModeDefaults)
{
    EXPECT_EQ(Run(u"/P=C:\\a.exe"), 0u);
    const ShellCall& call = g_world.shell;
    EXPECT_TRUE(call.verbNull);
    EXPECT_TRUE(call.parametersNull);
    EXPECT_TRUE(call.folderNull);
    // SW_SHOWDEFAULT is 10, the value the show rule gives for an absent option.
    EXPECT_EQ(call.show, SW_SHOWDEFAULT);
}

TEST_F(Launcher, ShellAnswersDecideTheExitCode)
{
    struct Case { BOOL ok; INT_PTR answer; DWORD lastError; DWORD expected; };
    // Success needs both TRUE and an answer above 32, so 33 is the lowest that passes. On failure
    // the last error is used if there is one; otherwise the answer is translated, as 31 to
    // ERROR_NO_ASSOCIATION and 0 to ERROR_OUTOFMEMORY.
    const Case cases[] = {
        {TRUE, 33, 0, 0},
        {TRUE, 42, ERROR_ACCESS_DENIED, 0},        // a stale error after success is no failure
        {TRUE, 32, 0, ERROR_DLL_NOT_FOUND},        // 32 is an error code, not success
        {FALSE, 2, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {FALSE, 31, 0, ERROR_NO_ASSOCIATION},      // no last error: still not 0
        {FALSE, 0, 0, ERROR_OUTOFMEMORY},
    };
    for (const auto& c : cases) {
        g_world = World{};
        g_world.shellOk = c.ok;
        g_world.shellAnswer = c.answer;
        g_world.shellError = c.lastError;
        EXPECT_EQ(Run(u"/P=a.exe"), c.expected) << c.answer;
        // A failure shows exactly one box and a success none.
        EXPECT_EQ(g_world.box.count, c.expected ? 1 : 0) << c.answer;
    }
}

TEST_F(Launcher, RunAsStartsRunasAtBasicUserLevelWithoutParametersOrFolder)
{
    // /C, /W and /S are given on purpose to show that this mode drops them. The mode name matches
    // in any case.
    EXPECT_EQ(Run(u"/M=runAS /P=\"C:\\Program Files\\a.exe\" /C=ignored /W=C:\\work /S=5"), 0u);
    const ShellCall& call = g_world.shell;
    ASSERT_EQ(call.count, 1);
    EXPECT_TRUE(call.verbNull);
    EXPECT_EQ(call.file, L"runas");
    // The option parser strips the quotes around the path; they return here because the path
    // contains a space.
    EXPECT_EQ(call.parameters, L"/trustlevel:0x20000 \"C:\\Program Files\\a.exe\"");
    EXPECT_TRUE(call.folderNull);
    // The show command applies to runas itself, so /S=5 does not reach it.
    EXPECT_EQ(call.show, SW_HIDE);
}

TEST_F(Launcher, RunAsFailureWithoutLastErrorIsNotZero)
{
    g_world.shellOk = FALSE;
    g_world.shellAnswer = 32;
    // Answer 32 with no last error must still produce a failing exit code.
    EXPECT_NE(Run(u"/M=RunAs /P=a.exe"), 0u);
}

TEST_F(Launcher, TokenModeStartsWithTheQuotedProgramFirst)
{
    EXPECT_EQ(
        Run(u"/M=Token /P=\"C:\\My Tools\\a.exe\" /C='\"two words\" x' /W=C:\\work /S=2"), 0u);
    const TokenCall& call = g_world.token;
    ASSERT_EQ(call.count, 1);
    EXPECT_EQ(call.logonFlags, 0u);
    EXPECT_EQ(call.application, L"C:\\My Tools\\a.exe");
    // The started program reads its own name from the first word of the command line, even when
    // the application is passed separately. Without the quoted path in front, "two words" would be
    // taken for that name.
    EXPECT_EQ(call.commandLine, L"\"C:\\My Tools\\a.exe\" \"two words\" x");
    EXPECT_EQ(call.creationFlags, 0u);
    EXPECT_EQ(call.environment, nullptr);
    EXPECT_EQ(call.folder, L"C:\\work");
    // The system ignores the show value unless this flag is set.
    EXPECT_TRUE(call.startFlags & STARTF_USESHOWWINDOW);
    EXPECT_EQ(call.show, 2);
    EXPECT_EQ(g_world.shell.count, 0);
}

TEST_F(Launcher, TokenModeFailures)
{
    g_world.tokenError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(Run(u"/M=Token /P=a.exe"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // With no token the launcher must stop before trying to start anything.
    EXPECT_EQ(g_world.token.count, 0);

    g_world = World{};
    g_world.startOk = FALSE;
    g_world.startError = ERROR_PRIVILEGE_NOT_HELD;
    EXPECT_EQ(Run(u"/M=Token /P=a.exe"), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));

    // The start fails here while the last error is 0, and the exit code must still not read as
    // success.
    g_world = World{};
    g_world.startOk = FALSE;
    EXPECT_NE(Run(u"/M=Token /P=a.exe"), 0u);
    EXPECT_EQ(g_world.box.count, 1);
}

TEST_F(Launcher, MissingProgramOrUnknownModeIsInvalidData)
{
    // An option needs its slash, so "P=a.exe" gives no program. "/M" without a value is not the
    // same as leaving the mode out: it is refused, where an absent mode means Plain.
    const char16_t* lines[] = {u"", u"/C=x", u"P=a.exe", u"/M=Elevate /P=a.exe", u"/M /P=a.exe"};
    for (const char16_t* line : lines) {
        g_world = World{};
        EXPECT_EQ(Run(line), static_cast<DWORD>(ERROR_INVALID_DATA));
        EXPECT_EQ(g_world.shell.count + g_world.token.count, 0);
        EXPECT_EQ(g_world.box.count, 1);
    }
}

TEST_F(Launcher, ErrorBoxNamesTheCodeProgramAndParameters)
{
    // The shell answer stays at 42, so this shows that FALSE alone is enough for a failure.
    g_world.shellOk = FALSE;
    g_world.shellError = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(Run(u"/P=C:\\none.exe /C=\"-x y\""), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const BoxCall& box = g_world.box;
    ASSERT_EQ(box.count, 1);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, L"Runlow");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    // The system's wording depends on its language, so the expected text is built from the same
    // message function.
    std::wstring system = SystemMessage(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(box.text, system + L" (0x00000002)\n\nC:\\none.exe\n-x y");
}

TEST_F(Launcher, ExpandsEnvironmentVariables)
{
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_DIR", L"C:\\Some Dir");
    // The variable's value has a space, yet each option arrives whole: expansion happens after the
    // line has been split into options. The variable is removed at the end because the environment
    // is shared by all tests in the process.
    EXPECT_EQ(Run(u"/P=%RUNLOW_TEST_DIR%\\a.exe /C=%RUNLOW_TEST_DIR% /W=%RUNLOW_TEST_DIR%"), 0u);
    EXPECT_EQ(g_world.shell.file, L"C:\\Some Dir\\a.exe");
    EXPECT_EQ(g_world.shell.parameters, L"C:\\Some Dir");
    EXPECT_EQ(g_world.shell.folder, L"C:\\Some Dir");
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_DIR", nullptr);
}

TEST_F(Launcher, OnlyTheProgramPathIsHeldToTheLimitAfterExpansion)
{
    // 257 characters: the limit of 261 falls inside "\\a.exe" after it.
    const std::wstring dir = L"C:\\" + std::wstring(254, L'd');
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_DIR", dir.c_str());
    // Parameters and folder may be far longer than an option value.
    const std::wstring many(5000, L'p');
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_LONG", many.c_str());
    struct Case { std::u16string line; DWORD expected; std::wstring parameters, folder; };
    // The directory is 3 + 254 = 257 characters. "\a.e" adds 4 and reaches 261, which is allowed,
    // while "\a.ex" makes 262 and is refused. The lines themselves are short, so it is the
    // expanded path that counts.
    const Case cases[] = {
        {u"/P=%RUNLOW_TEST_DIR%", 0, L"", L""},                     // 257: fits
        {u"/P=%RUNLOW_TEST_DIR%\\a.e", 0, L"", L""},                // 261: fits exactly
        {u"/P=%RUNLOW_TEST_DIR%\\a.ex", ERROR_FILENAME_EXCED_RANGE, L"", L""},
        {u"/M=Token /P=%RUNLOW_TEST_DIR%\\a.exe", ERROR_FILENAME_EXCED_RANGE, L"", L""},
        {u"/P=a.exe /C=%RUNLOW_TEST_DIR%%RUNLOW_TEST_DIR%", 0, dir + dir, L""},
        {u"/P=a.exe /W=%RUNLOW_TEST_DIR%\\%RUNLOW_TEST_DIR%", 0, L"", dir + L"\\" + dir},
        {u"/P=a.exe /C=%RUNLOW_TEST_LONG% /W=%RUNLOW_TEST_LONG%", 0, many, many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.size() << " characters, expected " << c.expected);
        g_world = World{};
        EXPECT_EQ(Run(c.line), c.expected);
        // A path that is too long is refused before any system call starts something; otherwise
        // exactly one start is made.
        EXPECT_EQ(g_world.shell.count + g_world.token.count, c.expected ? 0 : 1);
        if (!c.expected) {
            EXPECT_LE(g_world.shell.file.size(), 261u);
            EXPECT_EQ(g_world.shell.parameters, c.parameters);
            EXPECT_EQ(g_world.shell.folder, c.folder);
        }
    }
    // The token start gets the long parameters in its command line too.
    g_world = World{};
    EXPECT_EQ(Run(u"/M=Token /P=a.exe /C=%RUNLOW_TEST_LONG% /W=%RUNLOW_TEST_LONG%"), 0u);
    // Searched for rather than compared, because the quoted program stands before the parameters.
    EXPECT_NE(g_world.token.commandLine.find(many), std::wstring::npos);
    EXPECT_EQ(g_world.token.folder, many);
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_DIR", nullptr);
    ::SetEnvironmentVariableW(L"RUNLOW_TEST_LONG", nullptr);
}

TEST(ErrorText, FormatsTheCodeAsEightHexDigits)
{
    struct Case { DWORD code; std::wstring system, program, parameters, expected; };
    // The code is padded to eight lowercase digits, so 13 gives 0x0000000d. An empty program or
    // parameters text is left out together with its line break.
    const Case cases[] = {
        {2, L"Not found.", L"C:\\a.exe", L"", L"Not found. (0x00000002)\n\nC:\\a.exe"},
        {13, L"Invalid.", L"", L"-x", L"Invalid. (0x0000000d)\n\n-x"},
        {0x80070005, L"Denied.", L"a", L"b", L"Denied. (0x80070005)\n\na\nb"},
        // Outside text is never a format.
        {5, L"%s %1 %n", L"%s", L"", L"%s %1 %n (0x00000005)\n\n%s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.code, c.system, c.program, c.parameters), c.expected);
}

TEST(SystemMessage, HasNoTrailingLineBreak)
{
    std::wstring text = SystemMessage(ERROR_ACCESS_DENIED);
    // Must come first, since back() on an empty string is undefined. System messages normally end
    // in a carriage return and line feed, which would break the line before the code in the error
    // box.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), L'\n');
    EXPECT_NE(text.back(), L'\r');
}

} // namespace
