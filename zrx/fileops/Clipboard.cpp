#include "zrx/fileops/Clipboard.h"

#include <shlobj.h>

#include <mutex>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/FileIdle.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderCutMarks.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/fileops/CopyJob.h"
#include "zrx/fileops/DeleteCommand.h"
#include "zrx/fileops/DropFiles.h"

namespace zrx {
namespace {

class ClipboardScope {
public:
    // Right after a change, other programs (clipboard managers, viewers, the one that changed it)
    // open the clipboard to look: a refusal then lasts milliseconds, and is waited out briefly.
    explicit ClipboardScope(HWND owner)
    {
        for (int attempt = 0; !(m_open = ::OpenClipboard(owner) != FALSE) && attempt < kOpenAttempts; ++attempt)
            ::Sleep(kOpenPauseMs);
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    ~ClipboardScope() { Close(); }
    bool Open() const { return m_open; }
    void Close()
    {
        if (m_open)
            ::CloseClipboard();
        m_open = false;
    }

private:
    static constexpr int kOpenAttempts = 25;
    static constexpr DWORD kOpenPauseMs = 10;
    bool m_open = false;
};

// Registered once, on first use; 0 when the system refused.
UINT EffectFormat()
{
    static const UINT format = ::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT);
    return format;
}

std::mutex g_marksLock;  // the icon pass asks from its worker
std::set<std::wstring> g_marks;
bool g_pasteAvailable = false;

std::wstring MarkKey(const std::wstring& path)
{
    std::wstring key = WithTrailingSlash(PlainPath(path));
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

// The paths of the list while the clipboard is open; they are examined on disk only after it is
// closed, so a long list or a slow share never keeps other programs from the clipboard.
std::vector<std::wstring> OpenClipboardPaths()
{
    if (!::IsClipboardFormatAvailable(CF_HDROP))
        return {};
    return ReadDropPaths(::GetClipboardData(CF_HDROP));
}

void MarkFileList(const std::set<std::wstring>& marks)
{
    FileList& list = CurrentFileList();
    const std::wstring& folder = FileListFolder();
    bool changed = false;
    for (FileEntry* entry : list.Entries()) {
        bool marked = !folder.empty() && !marks.empty() && marks.count(MarkKey(folder + entry->FullName())) > 0;
        if (entry->cutMark != marked) {
            entry->cutMark = marked;
            changed = true;
        }
    }
    if (changed)
        if (HWND window = FileListWindow())
            ::InvalidateRect(window, nullptr, FALSE);
}

void CopyOrCut(uint32_t mode)
{
    std::optional<DeleteSelection> selection = PickDeleteSelection(GatherSelectionSources());
    if (!selection || !CopyToClipboard(App().mainWindow, selection->base, selection->names, mode))
        ::MessageBeep(MB_ICONEXCLAMATION);
}

} // namespace

bool CopyToClipboard(HWND owner, const std::wstring& base, const NameList& names, uint32_t mode)
{
    UniqueHGlobal list = MakeDropListMemory(base, names);
    if (!list)
        return false;
    ClipboardScope clipboard(owner);
    if (!clipboard.Open() || !::EmptyClipboard())
        return false;
    if (!::SetClipboardData(CF_HDROP, list.get()))
        return false;
    list.release();  // the clipboard owns it now
    UINT format = EffectFormat();
    if (format == 0)
        return true;
    UniqueHGlobal effect(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD)));
    if (effect) {
        {
            GlobalLockScope<DWORD> lock(effect.get());
            if (lock.get())
                *lock.get() = mode == kJobMove ? kEffectCut : kEffectCopy;
        }
        if (::SetClipboardData(format, effect.get()))
            effect.release();
    }
    return true;
}

ClipboardFiles ReadClipboardFiles()
{
    ClipboardFiles files;
    ClipboardScope clipboard(App().mainWindow);
    if (!clipboard.Open() || !::IsClipboardFormatAvailable(CF_HDROP))
        return files;
    files.mode = kJobCopy;
    if (UINT format = EffectFormat(); format && ::IsClipboardFormatAvailable(format))
        if (HGLOBAL data = ::GetClipboardData(format); data && ::GlobalSize(data) >= sizeof(DWORD)) {
            GlobalLockScope<DWORD> lock(data);
            if (lock.get() && *lock.get() == kEffectCut)
                files.mode = kJobMove;
        }
    std::vector<std::wstring> paths = OpenClipboardPaths();
    clipboard.Close();
    files.list = PathListFromPaths(paths);
    return files;
}

int PasteFromClipboard(const std::wstring& destination)
{
    // The list is copied out and the clipboard closed first: the job pumps messages for a long
    // time, and every other program would wait for the clipboard meanwhile.
    ClipboardFiles files = ReadClipboardFiles();
    if (files.list.empty())
        return 0;
    return RunCopyMoveJob(files.list, destination, files.mode);
}

std::set<std::wstring> ClipboardMarkKeys(const PathList& list)
{
    std::set<std::wstring> keys;
    if (list.empty())
        return keys;
    const std::wstring folder = MarkKey(list.front().folder);
    for (const PathItem& item : list)
        if (MarkKey(item.folder) == folder)
            keys.insert(MarkKey(item.FullPath()));
    return keys;
}

bool IsClipboardMarked(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(g_marksLock);
    return !g_marks.empty() && g_marks.count(MarkKey(path)) > 0;
}

bool ClipboardPasteAvailable() { return g_pasteAvailable; }

void UpdateClipboardMarks()
{
    std::vector<std::wstring> paths;
    {
        ClipboardScope clipboard(App().mainWindow);
        if (clipboard.Open())
            paths = OpenClipboardPaths();
    }
    // Marks compare names only, and Paste needs one entry that is there: a long list, or one on
    // a slow share, is not examined whole on every clipboard change.
    std::set<std::wstring> marks = ClipboardMarkKeys(PathListFromNames(paths));
    g_pasteAvailable = false;
    for (size_t i = 0; i < paths.size() && !g_pasteAvailable; ++i)
        g_pasteAvailable = !PathListFromPaths({paths[i]}).empty();
    {
        std::lock_guard<std::mutex> lock(g_marksLock);
        g_marks = marks;
    }
    SetClipboardFolderMarks(marks);
    MarkFileList(marks);
    SetCommandEnabled(IDM_PASTE, g_pasteAvailable);
}

void RegisterClipboardCommands()
{
    RegisterCommand(IDM_COPY, [](HWND, UINT, UINT, HWND) { CopyOrCut(kJobCopy); });
    RegisterCommand(IDM_CUT, [](HWND, UINT, UINT, HWND) { CopyOrCut(kJobMove); });
    RegisterCommand(IDM_PASTE, [](HWND, UINT, UINT, HWND) {
        const std::wstring& folder = FileListFolder();
        if (!folder.empty())
            PasteFromClipboard(folder);
    });
    FileIconSources().cutMarked = IsClipboardMarked;
    WindowHooks().clipboardChanged.Add(UpdateClipboardMarks);
}

} // namespace zrx
