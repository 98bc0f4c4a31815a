#pragma once
// Drives a real ZRX.exe from outside: start it, find its main window, read what it shows, send
// it commands and close it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/WinHandles.h"
#include "testkit/UiStateDriver.h"

namespace zrx::e2e {

class ZrxProcess {
public:
    ZrxProcess() = default;
    ZrxProcess(ZrxProcess&&) = default;
    ZrxProcess& operator=(ZrxProcess&&) = default;
    ~ZrxProcess();

    // Starts `program` with `arguments` (the command line after the program name). A program
    // started for testing answers the state query; `forTesting` false starts it as a user would.
    bool Start(const std::wstring& program, const std::wstring& arguments = L"", bool forTesting = true);
    // Waits for a visible top-level window of class "ZRXCLASS*" owned by the process.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000);
    // Waits until the window's menu is attached: startup has finished.
    bool WaitUntilRunning(DWORD timeoutMs = 20000);

    HWND Window() const { return m_window; }
    std::wstring Title() const;
    std::wstring ClassName() const;
    RECT Rect() const;

    void PostCommand(int commandId) const;
    // The status line and menu states as the program reports them.
    test::UiState QueryUiState() const { return test::QueryUiState(m_window); }
    // Posts WM_CLOSE and waits for the process to end; answers whether it ended in time.
    bool Close(DWORD timeoutMs = 20000);
    bool WaitForExit(DWORD timeoutMs);
    DWORD ExitCode() const;
    bool Running() const;

    // Freezes and thaws the program's threads, e.g. to photograph a passing screen.
    void Suspend();
    void Resume();

    DWORD ProcessId() const { return m_processId; }
    HANDLE Process() const { return m_process.get(); }

private:
    UniqueHandle m_process;
    UniqueHandle m_thread;
    DWORD m_processId = 0;
    HWND m_window = nullptr;
};

// Copies the laid-out ZRX.exe (only the program file) into `folder`; answers the copy's path.
std::wstring CopyProgramInto(const std::wstring& folder);
// Copies the whole laid-out program folder (without the settings files of earlier runs).
std::wstring CopyProgramFolderInto(const std::wstring& folder);

// Asks until the condition holds or the time is up (the program works on its own threads).
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
// Names side by side, for failure messages.
std::string ShowNames(const std::vector<std::wstring>& names);

} // namespace zrx::e2e
