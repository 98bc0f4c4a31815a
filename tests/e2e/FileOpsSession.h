#pragma once
// A running ZRX.exe on a data folder of its own, with the driving the file-command tests share:
// marking entries in the list, giving the list the focus, finding and pressing dialog buttons,
// answering message boxes.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "testkit/TestKit.h"

namespace zrx::e2e {

constexpr int kFileListId = 10002;
constexpr int kClearMarksCommand = 1291, kToggleMarkCommand = 1292;

// A visible top-level window of the process with that caption and a child of that id.
HWND FindDialog(DWORD process, const wchar_t* caption, int childId);
// Clicks a dialog button as the user would (posted, so a modal loop inside the handler is fine).
void PressButton(HWND dialog, int id);

class FileOpsSession {
public:
    explicit FileOpsSession(const wchar_t* name);

    // Settings written to ZRX.ini before the start: {section, key, value}.
    struct Setting {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    };
    // Starts the program on the data folder (or `folder`), dialogs without an open delay.
    bool Start(const std::vector<Setting>& settings = {}, const std::wstring& folder = L"");

    std::vector<std::wstring> List() const;
    // Marks the entries of those names once the list shows them all (other marks cleared first)
    // and leaves the focus in the list.
    bool Mark(const std::vector<std::wstring>& names);
    // Gives the list the focus, as a click would (commands take the tree's folder while the tree
    // has it).
    bool FocusList();
    // Waits for the dialog of the program with that caption and child.
    HWND WaitForDialog(const wchar_t* caption, int childId, DWORD timeoutMs = 10000) const;
    // Waits for the condition, pressing OK on the message boxes shown meanwhile; counts them.
    bool WaitAnsweringBoxes(const std::function<bool()>& condition, int& boxes, DWORD timeoutMs = 20000) const;
    // Posts the command and waits until the main window has handled it.
    void Command(int id) const;

    const std::wstring& Data() const { return m_data; }
    std::wstring Ini() const { return m_dir / L"program\\ZRX.ini"; }
    test::TempDir& Dir() { return m_dir; }
    ZrxProcess& Zrx() { return m_zrx; }
    HWND ListWindow() const { return m_list; }

private:
    test::TempDir m_dir;
    std::wstring m_program;
    std::wstring m_data;
    ZrxProcess m_zrx;
    HWND m_list = nullptr;
};

} // namespace zrx::e2e
