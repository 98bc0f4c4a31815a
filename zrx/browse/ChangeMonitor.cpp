#include "zrx/browse/ChangeMonitor.h"

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/ChangeUpdater.h"
#include "zrx/browse/NotificationParser.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/App.h"
#include "zrx/core/Locks.h"

#include <mutex>

namespace zrx {
namespace {

std::mutex g_guard;
MonitoredRoot g_monitored;

// Set whenever the monitored root changes: wakes the thread out of its wait.
HANDLE WakeEvent()
{
    static UniqueHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    return event.get();
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// One open watch with its overlapped read. A read still pending is cancelled and waited for
// before the handle closes, so the system never writes into a buffer that was given back.
class DirectoryWatch {
public:
    DirectoryWatch() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;
    ~DirectoryWatch() { Close(); }

    bool Open(const std::wstring& folder)
    {
        Close();
        std::wstring path = LongPath(folder);
        m_folder.reset(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
        return static_cast<bool>(m_folder) && m_event;
    }

    bool IsOpen() const { return static_cast<bool>(m_folder); }
    bool Pending() const { return m_pending; }
    HANDLE Event() const { return m_event.get(); }

    bool Issue(std::vector<BYTE>& buffer)
    {
        m_overlapped = OVERLAPPED{};
        m_overlapped.hEvent = m_event.get();
        ::ResetEvent(m_event.get());
        m_pending = ::ReadDirectoryChangesW(m_folder.get(), buffer.data(), static_cast<DWORD>(buffer.size()), TRUE,
                                            kWatchFilter, nullptr, &m_overlapped, nullptr) != FALSE;
        return m_pending;
    }

    // The finished read: 0 and the byte count, or the error.
    DWORD Finish(DWORD& bytes)
    {
        bytes = 0;
        m_pending = false;
        return ::GetOverlappedResult(m_folder.get(), &m_overlapped, &bytes, FALSE) ? 0 : ::GetLastError();
    }

    void Close()
    {
        if (m_pending) {
            DWORD bytes = 0;
            ::CancelIoEx(m_folder.get(), &m_overlapped);
            ::GetOverlappedResult(m_folder.get(), &m_overlapped, &bytes, TRUE);
            m_pending = false;
        }
        m_folder.reset();
    }

private:
    UniqueFile m_folder;
    UniqueHandle m_event;
    OVERLAPPED m_overlapped{};
    bool m_pending = false;
};

bool SameRoot(const MonitoredRoot& a, const MonitoredRoot& b) { return a.root == b.root && a.path == b.path; }

} // namespace

void SetMonitoredRoot(RootRecord* root)
{
    std::wstring path = root && !root->path.empty() ? WithTrailingSlash(root->path) : std::wstring();
    {
        std::lock_guard guard(g_guard);
        g_monitored.root = root;
        g_monitored.path.swap(path);
        ++g_monitored.generation;
    }
    // Changes go to the main window once there is one (tests name their own window).
    if (root && App().mainWindow)
        SetChangeWindow(App().mainWindow);
    ::SetEvent(WakeEvent());
}

RootRecord* MonitoredRootRecord()
{
    std::lock_guard guard(g_guard);
    return g_monitored.root;
}

MonitoredRoot MonitoredRootSnapshot()
{
    std::lock_guard guard(g_guard);
    return g_monitored;
}

bool ClearMonitoredRootIf(uint64_t generation)
{
    std::lock_guard guard(g_guard);
    if (g_monitored.generation != generation)
        return false;
    g_monitored.root = nullptr;
    g_monitored.path.clear();
    ++g_monitored.generation;
    return true;
}

size_t QueueNotifications(const MonitoredRoot& root, const uint8_t* data, size_t size)
{
    size_t queued = 0;
    for (const ParsedChange& change : ParseNotifications(data, size)) {
        if (UPDATE_SetFileThreadBuffer(root.root, change.kind, root.path + Wide(change.folder), Wide(change.name),
                                       Wide(change.oldName)))
            ++queued;
    }
    return queued;
}

void MonitorThreadBody(std::atomic<LONG>& stop, std::vector<BYTE>& buffer)
{
    DirectoryWatch watch;
    MonitoredRoot watched;  // root null: none
    bool freshlyOpened = false;
    for (;;) {
        // Tested only here, where no lock is held.
        if (stop.exchange(0))
            return;
        const MonitoredRoot wanted = MonitoredRootSnapshot();
        if (!wanted.root || wanted.path.empty() || buffer.empty()) {
            watch.Close();
            watched = {};
            ::WaitForSingleObject(WakeEvent(), 100);
            continue;
        }
        if (!SameRoot(wanted, watched)) {
            ClearChangeCallback();
            watch.Close();
            watched = {};
            if (!watch.Open(wanted.path)) {
                // Unmonitored until selected again; a root selected meanwhile keeps its watch.
                ClearMonitoredRootIf(wanted.generation);
                continue;
            }
            watched = wanted;
            freshlyOpened = true;
        } else if (!watch.IsOpen()) {
            // The last read failed: the same root opens again.
            if (!watch.Open(wanted.path)) {
                ClearMonitoredRootIf(wanted.generation);
                watched = {};
                continue;
            }
            freshlyOpened = true;
        }
        if (!watch.Pending() && !watch.Issue(buffer)) {
            // A folder that opens but cannot be watched (some network shares) is given up like
            // one that does not open; an old watch that fails is opened again after a pause.
            watch.Close();
            if (freshlyOpened) {
                ClearMonitoredRootIf(wanted.generation);
                watched = {};
            } else {
                ::WaitForSingleObject(WakeEvent(), 100);
            }
            continue;
        }
        freshlyOpened = false;

        HANDLE handles[] = {watch.Event(), WakeEvent()};
        DWORD woke = ::WaitForMultipleObjects(2, handles, FALSE, 500);
        if (woke != WAIT_OBJECT_0)
            continue;  // the root changed, the thread is stopping, or a quiet step: look again

        DWORD bytes = 0;
        DWORD error = watch.Finish(bytes);
        size_t queued = 0;
        if (error == 0 && bytes > 0) {
            queued = QueueNotifications(wanted, buffer.data(), std::min<size_t>(bytes, buffer.size()));
        } else if (error == 0 || error == ERROR_NOTIFY_ENUM_DIR) {
            // The system's buffer ran over and the changes are lost: read the folders again.
            queued = QueueRescan(wanted.root) ? 1 : 0;
        } else {
            // The watched folder went away or the read broke: open again after a pause.
            watch.Close();
            ::WaitForSingleObject(WakeEvent(), 100);
        }
        if (queued)
            SetLoopEvent();
    }
}

} // namespace zrx
