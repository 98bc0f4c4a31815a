/*
 * Prepares a private program folder and data folder, starts the program on them, and then steers
 * it from the test process through window handles and messages. The constructor only lays out the
 * folders, while Start writes the settings, launches the program and stores the list view's handle
 * in m_list. List, Mark and FocusList work on that handle, so they need a Start that returned
 * true. Results are polled, because the program runs at its own pace.
 */
#include "e2e/FileOpsSession.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/RemoteControls.h"

namespace zrx::e2e {

namespace {

// Carries the criteria in and the match out through the single LPARAM that EnumWindows hands to
// its callback.
struct Found {
    DWORD process;
    const wchar_t* caption;
    int childId;
    HWND window = nullptr;
};

} // namespace

HWND FindDialog(DWORD process, const wchar_t* caption, int childId)
{
    Found found{process, caption, childId};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) {
            auto& f = *reinterpret_cast<Found*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // The owner is compared first, so WindowText sends its message only to visible windows
            // of the wanted process.
            if (owner == f.process && ::IsWindowVisible(window) && WindowText(window) == f.caption &&
                ::GetDlgItem(window, f.childId)) {
                f.window = window;
                // Stops at the first match, which is the topmost one, since EnumWindows goes down
                // the Z order.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

void PressButton(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

FileOpsSession::FileOpsSession(const wchar_t* name) : m_dir(name)
{
    m_program = CopyProgramFolderInto(m_dir / L"program\\");
    m_data = m_dir / L"data\\";
    ::CreateDirectoryW(m_data.c_str(), nullptr);
}

bool FileOpsSession::Start(const std::vector<Setting>& settings, const std::wstring& folder)
{
    // The constructor has no return value, so a failed program copy is reported here.
    if (m_program.empty())
        return false;
    const std::wstring ini = Ini();
    ::WritePrivateProfileStringW(L"DISPLAY", L"dialogopendelay", L"0", ini.c_str());
    // Written after the delay entry, so a caller's setting for the same key replaces it.
    for (const Setting& s : settings)
        ::WritePrivateProfileStringW(s.section, s.key, s.value, ini.c_str());
    if (!m_zrx.Start(m_program, L"\"" + (folder.empty() ? m_data : folder) + L"\"") || !m_zrx.WaitUntilRunning())
        return false;
    for (HWND list : FindDescendants(m_zrx.Window(), L"SysListView32"))
        if (::GetDlgCtrlID(list) == kFileListId)
            m_list = list;
    return m_list != nullptr;
}

std::vector<std::wstring> FileOpsSession::List() const
{
    return RemoteListItems(m_zrx.Process(), m_list);
}

void FileOpsSession::Command(int id) const
{
    m_zrx.PostCommand(id);
    ::SendMessageW(m_zrx.Window(), WM_NULL, 0, 0);
}

// The order of names does not matter, since both sides are sorted before the comparison. An extra
// mark fails it just as a missing one does.
bool FileOpsSession::Mark(const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> wanted = names;
    std::sort(wanted.begin(), wanted.end());
    // A listing that ends meanwhile (the start folder's, a refresh) takes the marks with it: the
    // marks are read back and set again until they hold.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<int> indices;
        bool listed = WaitFor([&] {
            if (m_zrx.QueryUiState().listing)
                return false;
            // Each poll starts afresh, as positions from an earlier listing may have moved. Shown
            // {a, b, c} with names {c, a} gives indices {2, 0}.
            indices.clear();
            std::vector<std::wstring> shown = List();
            for (const std::wstring& name : names)
                for (size_t i = 0; i < shown.size(); ++i)
                    if (shown[i] == name)
                        indices.push_back(static_cast<int>(i));
            return indices.size() == names.size();
        });
        if (!listed) {
            ADD_FAILURE() << "not all listed: " << ShowNames(List());
            return false;
        }
        // Under Wine the list keeps entries deleted in a folder that existed before the program
        // started (its recursive watch misses them): marks left on them are cleared first. With
        // no marks that command gives the tree the focus, so the list takes it back after.
        Command(kClearMarksCommand);
        if (!FocusList()) {
            ADD_FAILURE() << "the list does not take the focus";
            return false;
        }
        // The toggle command carries no index, so the cursor has to be on the entry before each
        // one is sent.
        for (int index : indices) {
            if (!SetRemoteListCursor(m_zrx.Process(), m_list, index))
                return false;
            Command(kToggleMarkCommand);
        }
        std::vector<std::wstring> marked = m_zrx.QueryUiState().marked;
        std::sort(marked.begin(), marked.end());
        if (marked == wanted)
            return true;
    }
    ADD_FAILURE() << "the marks do not hold: " << ShowNames(m_zrx.QueryUiState().marked);
    return false;
}

// SetFocus works only on windows of the caller's own input queue, so the two threads' queues are
// joined for that call and parted at once.
bool FileOpsSession::FocusList()
{
    DWORD programThread = ::GetWindowThreadProcessId(m_list, nullptr);
    if (!::AttachThreadInput(::GetCurrentThreadId(), programThread, TRUE))
        return false;
    ::SetFocus(m_list);
    ::AttachThreadInput(::GetCurrentThreadId(), programThread, FALSE);
    return WaitFor([&] {
        GUITHREADINFO info{sizeof info};
        return ::GetGUIThreadInfo(programThread, &info) && info.hwndFocus == m_list;
    }, 5000);
}

HWND FileOpsSession::WaitForDialog(const wchar_t* caption, int childId, DWORD timeoutMs) const
{
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindDialog(m_zrx.ProcessId(), caption, childId)) != nullptr; }, timeoutMs);
    return dialog;
}

// Adds to boxes without resetting it, so one counter can run over several waits.
bool FileOpsSession::WaitAnsweringBoxes(const std::function<bool()>& condition, int& boxes, DWORD timeoutMs) const
{
    HWND answered = nullptr;
    return WaitFor([&] {
        HWND box = ::FindWindowW(L"QXMSGBOX", nullptr);
        // A box may still be there at the next poll; remembering its handle keeps it from being
        // answered and counted twice.
        if (box && box != answered) {
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            answered = box;
            ++boxes;
        }
        return condition();
    }, timeoutMs);
}

} // namespace zrx::e2e
