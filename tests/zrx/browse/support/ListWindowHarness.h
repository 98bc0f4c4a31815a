#pragma once
// The real main window, made inside the test process with the file list as its list pane, and
// the ways a test waits for it: pumping messages until a condition holds, waking on each message
// rather than sleeping.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/TestKit.h"

namespace zrx::test {

class ListWindowHarness {
public:
    // `folder` holds the settings files; the window is shown. With `withTree` the folder pane
    // is made too (its tree is view 0's).
    explicit ListWindowHarness(const std::wstring& folder, bool withTree = false);
    ListWindowHarness(const ListWindowHarness&) = delete;
    ListWindowHarness& operator=(const ListWindowHarness&) = delete;
    ~ListWindowHarness();

    HWND Window() const { return m_window; }
    bool Ok() const { return m_window != nullptr; }
    // Destroys the window now (a test of closing), pumping what follows.
    void Close();

    // Posts the list request and waits until that folder is listed; false on time-out.
    bool ListAndWait(const std::wstring& folder, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY, DWORD timeoutMs = 60000);
    bool ResortAndWait(uint32_t mode, DWORD timeoutMs = 10000);
    // Pumps until no list request is queued or running.
    bool WaitForRequests(DWORD timeoutMs = 60000);

    // The list view's items as the control gives them (its own text requests).
    std::vector<std::wstring> Items() const;

private:
    HWND m_window = nullptr;
    bool m_withTree = false;
};


} // namespace zrx::test
