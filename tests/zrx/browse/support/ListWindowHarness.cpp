/*
 * Brings up the program's real main window inside a test process and drives it through its message
 * queue. The constructor sets up settings and locks, registers the panes and then creates the
 * window; if a step fails, m_window stays null and Ok() tells the caller. Requests are posted and
 * then waited for by pumping messages on the same thread. The destructor undoes the shared state,
 * so one harness can follow another in a process.
 */
#include "ListWindowHarness.h"

#include <commctrl.h>

#include <algorithm>

#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/Panes.h"
#include "zrx/core/Settings.h"

namespace zrx::test {

ListWindowHarness::ListWindowHarness(const std::wstring& folder, bool withTree) : m_withTree(withTree)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    AppState& app = App();
    app.instance = ::GetModuleHandleW(nullptr);
    app.paths = MakeProgramPaths(folder + L"ZRX.exe");
    app.instanceSettings = folder + L"App1.ini";
    ReadSettings(app.paths.globalSettings, app.instanceSettings, 6);
    CreateLocks();
    UnblockBackgroundThreads();
    // A window class can be registered only once per process, so the result is kept for later
    // harnesses.
    static bool registered = RegisterMainWindowClass(app.instance, L"ZRXLISTTESTCLASS1");
    if (!registered)
        return;
    if (withTree)
        RegisterFolderTree();
    RegisterFileList();
    m_window = CreateMainWindow(app.instance, L"ZRXLISTTESTCLASS1", L"Zorix", {20, 20, 900, 600});
    if (!m_window)
        return;
    ShowMainWindowContents(m_window);
    EndStartupCloseDeferral();  // as startup does once the start folder is open
    ::ShowWindow(m_window, SW_SHOW);
    ::UpdateWindow(m_window);
    PumpPendingMessages();
}

void ListWindowHarness::Close()
{
    // The test may have closed the window itself, in which case the handle is no longer valid to
    // destroy.
    if (m_window && ::IsWindow(m_window))
        ::DestroyWindow(m_window);
    m_window = nullptr;
    PumpPendingMessages();
}

ListWindowHarness::~ListWindowHarness()
{
    // The window goes first, while its hooks, panes and locks still exist; the locks go last.
    Close();
    LoopHooks().fileIdle = {};
    ClearPane(PaneSlot::List);
    if (m_withTree) {
        LoopHooks().folderIdle[0] = {};
        ClearPane(PaneSlot::Folder);
        TreeLinks() = {};
    }
    CloseLocks();
}

bool ListWindowHarness::ListAndWait(const std::wstring& folder, DWORD attributes, DWORD timeoutMs)
{
    if (!PostListRequest(m_window, folder, attributes))
        return false;
    // True means that no request is left, not that the folder could be read; a caller who needs
    // that checks the list itself.
    return WaitForRequests(timeoutMs);
}

bool ListWindowHarness::WaitForRequests(DWORD timeoutMs)
{
    // A request is handled inside its dispatch: done once none is queued and none runs.
    return PumpUntil(
        [&] {
            // Looks for the list message without removing it, so the pump still dispatches it. The
            // second test covers a request already taken from the queue whose handler is still
            // running while messages are pumped.
            MSG msg;
            return !::PeekMessageW(&msg, m_window, WM_ZRX_LIST_FOLDER, WM_ZRX_LIST_FOLDER, PM_NOREMOVE) &&
                   !FileListListing();
        },
        timeoutMs);
}

bool ListWindowHarness::ResortAndWait(uint32_t mode, DWORD timeoutMs)
{
    if (!PostResortRequest(m_window, mode))
        return false;
    return WaitForRequests(timeoutMs);
}

std::vector<std::wstring> ListWindowHarness::Items() const
{
    std::vector<std::wstring> items;
    HWND list = FileListWindow();
    int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Text beyond this buffer is cut by the control, so longer names come back shortened.
        wchar_t text[MAX_PATH] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        items.push_back(text);
    }
    return items;
}

} // namespace zrx::test
