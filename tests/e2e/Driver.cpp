/*
 * Runs the program under test as a child process and steers it through its main window, using
 * posted messages and polling. Start stores the process, and a wait for the window must succeed
 * before the title, rectangle or command calls have a window to work on. WaitUntilRunning does
 * that search itself when it is still due. The copy helpers lay out a program folder for a test to
 * start from, and WaitFor is the general polling loop.
 */
#include "e2e/Driver.h"

#include "testkit/TestKit.h"

#include <vector>

namespace zrx::e2e {
namespace {

struct Search {
    DWORD processId;
    HWND found;
};

// Returning TRUE moves EnumWindows on to the next window; FALSE ends the walk with the match in
// the Search.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || !::IsWindowVisible(window))
        return TRUE;
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    // A prefix test, so any class name that begins with ZRXCLASS matches.
    if (std::wstring(name).rfind(L"ZRXCLASS", 0) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

// This process's environment without the test driver's variable, and with it when asked.
std::vector<wchar_t> ChildEnvironment(bool forTesting)
{
    std::vector<wchar_t> block;
    // The equals sign belongs to the comparison, so a variable whose longer name merely starts the
    // same way is kept.
    const std::wstring variable = std::wstring(test::kTestDriverVariable) + L"=";
    if (wchar_t* own = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1) {
            if (_wcsnicmp(entry, variable.c_str(), variable.size()) != 0)
                block.insert(block.end(), entry, entry + wcslen(entry) + 1);
        }
        ::FreeEnvironmentStringsW(own);
    }
    if (forTesting) {
        const std::wstring on = variable + L"1";
        block.insert(block.end(), on.c_str(), on.c_str() + on.size() + 1);
    }
    // Each entry keeps its own terminator; this extra one ends the whole block, as CreateProcessW
    // requires.
    block.push_back(L'\0');
    return block;
}

} // namespace

ZrxProcess::~ZrxProcess()
{
    // A clean close gets five seconds before the process is ended by force, so no child outlives
    // its test.
    if (Running()) {
        Close(5000);
        if (Running())
            ::TerminateProcess(m_process.get(), 1);
    }
}

bool ZrxProcess::Start(const std::wstring& program, const std::wstring& arguments, bool forTesting)
{
    std::wstring line = L"\"" + program + L"\"";
    if (!arguments.empty())
        line += L" " + arguments;
    size_t slash = program.find_last_of(L'\\');
    // The child starts in its own folder; a program path without a backslash leaves it in the
    // caller's current directory.
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> environment = ChildEnvironment(forTesting);
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                          environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return false;
    m_process.reset(info.hProcess);
    m_thread.reset(info.hThread);
    m_processId = info.dwProcessId;
    // A window found for an earlier run must not be used for the new process.
    m_window = nullptr;
    return true;
}

HWND ZrxProcess::WaitForMainWindow(DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero.
    while (::GetTickCount() - start < timeoutMs) {
        Search search{m_processId, nullptr};
        ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            m_window = search.found;
            return m_window;
        }
        if (!Running())
            return nullptr;
        ::Sleep(5);
    }
    return nullptr;
}

bool ZrxProcess::WaitUntilRunning(DWORD timeoutMs)
{
    // Taken before the window search, so both waits share one time limit.
    DWORD start = ::GetTickCount();
    if (!m_window && !WaitForMainWindow(timeoutMs))
        return false;
    while (::GetTickCount() - start < timeoutMs) {
        if (::GetMenu(m_window))
            return true;
        if (!Running())
            return false;
        ::Sleep(20);
    }
    return false;
}

std::wstring ZrxProcess::Title() const
{
    wchar_t text[256] = {};
    ::GetWindowTextW(m_window, text, 256);
    return text;
}

std::wstring ZrxProcess::ClassName() const
{
    wchar_t text[64] = {};
    ::GetClassNameW(m_window, text, 64);
    return text;
}

RECT ZrxProcess::Rect() const
{
    RECT rect{};
    ::GetWindowRect(m_window, &rect);
    return rect;
}

void ZrxProcess::PostCommand(int commandId) const
{
    ::PostMessageW(m_window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

bool ZrxProcess::Close(DWORD timeoutMs)
{
    // Without a known window nothing is posted, and the call only waits.
    if (m_window)
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
    return WaitForExit(timeoutMs);
}

bool ZrxProcess::WaitForExit(DWORD timeoutMs)
{
    // With no process started this counts as having ended.
    return !m_process || ::WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD ZrxProcess::ExitCode() const
{
    // STILL_ACTIVE is also the answer when no process was started.
    DWORD code = STILL_ACTIVE;
    if (m_process)
        ::GetExitCodeProcess(m_process.get(), &code);
    return code;
}

bool ZrxProcess::Running() const
{
    return m_process && ::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

void ZrxProcess::Suspend()
{
    // Suspensions are counted, so each one needs its own Resume.
    if (m_thread)
        ::SuspendThread(m_thread.get());
}

void ZrxProcess::Resume()
{
    if (m_thread)
        ::ResumeThread(m_thread.get());
}

namespace {

// Copies a folder of the laid-out program, leaving out settings files a run left there.
void CopyTree(const std::wstring& from, const std::wstring& to)
{
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    UniqueFind find(::FindFirstFileW((from + L"*").c_str(), &data));
    if (!find)
        return;
    do {
        std::wstring name = data.cFileName;
        // Following these two entries would recurse without end.
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + name + L"\\", to + name + L"\\");
        else if (name.size() < 4 || _wcsicmp(name.c_str() + name.size() - 4, L".ini") != 0 || from != test::DistDir())
            ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE);
    } while (::FindNextFileW(find.get(), &data));
}

} // namespace

std::wstring CopyProgramFolderInto(const std::wstring& folder)
{
    CopyTree(test::DistDir(), folder);
    std::wstring program = folder + L"ZRX.exe";
    // Single failed copies go unnoticed; the result depends only on whether ZRX.exe is there.
    // `folder` must end with a backslash.
    return ::GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES ? std::wstring() : program;
}

std::wstring CopyProgramInto(const std::wstring& folder)
{
    std::wstring target = folder + L"ZRX.exe";
    if (!::CopyFileW((test::DistDir() + L"ZRX.exe").c_str(), target.c_str(), FALSE))
        return {};
    return target;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    for (ULONGLONG end = ::GetTickCount64() + timeoutMs; ::GetTickCount64() < end; ::Sleep(50))
        if (condition())
            return true;
    // One last look after the deadline, so even a timeout of 0 asks once.
    return condition();
}

std::string ShowNames(const std::vector<std::wstring>& names)
{
    std::string text;
    for (const std::wstring& name : names)
        text += test::Narrow(name) + " ";
    return text;
}

} // namespace zrx::e2e
