/*
 * Keeps fixed tables of lock slots and waits on them in short steps, so that a long wait can name
 * the lock and then go on. LockObject lists the caller's label, waits, and shows the diagnostic at
 * every third timeout; UnlockObject drops the oldest label and releases the mutex. CreateLocks has
 * to run first, because a slot without a handle counts as obtained at once. One guard protects the
 * labels of all slots, another the diagnostic settings.
 */
#include "zrx/core/Locks.h"

#include "common/Format.h"
#include "common/MessageBox.h"

#include <atomic>
#include <mutex>
#include <set>

namespace zrx {
namespace {

LockRecord g_events[kEventSlotCount];
LockRecord g_mutexes[kMutexSlotCount];

// Several threads add and drop labels at once.
std::mutex g_labelGuard;

std::atomic<DWORD> g_uiThread{0};
std::atomic<DWORD> g_step{1000};

std::mutex g_diagnosticGuard;
LockDiagnostic g_diagnostic;
HWND g_diagnosticOwner = nullptr;
std::wstring g_diagnosticCaption = L"Zorix";
std::atomic<bool> g_diagnosticsHeld{false};
std::set<DWORD> g_diagnosticThreads;  // threads inside the default box; under g_diagnosticGuard

void DefaultDiagnostic(const wchar_t* lockName, const wchar_t* label)
{
    HWND owner;
    std::wstring caption;
    {
        // The guard covers only the copying and registering. The box blocks until it is answered,
        // and CloseLockDiagnostics needs the same guard to find this thread.
        std::lock_guard guard(g_diagnosticGuard);
        owner = g_diagnosticOwner;
        caption = g_diagnosticCaption;
        g_diagnosticThreads.insert(::GetCurrentThreadId());
    }
    std::wstring text = LockDiagnosticText(lockName, label);
    ShowMessageBox(owner, kMsgBoxCentreOwner, kMsgBoxCentreOwner, text, caption, MB_OK | MB_ICONSTOP);
    std::lock_guard guard(g_diagnosticGuard);
    g_diagnosticThreads.erase(::GetCurrentThreadId());
}

BOOL CALLBACK CloseDiagnosticBox(HWND window, LPARAM)
{
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (lstrcmpW(name, L"QXMSGBOX") == 0)
        ::PostMessageW(window, WM_CLOSE, 0, 0);  // like Escape: the box's only button is OK
    // Going on with the enumeration lets every matching box of the thread get the message.
    return TRUE;
}

void ShowDiagnostic(const wchar_t* lockName, const wchar_t* label)
{
    if (g_diagnosticsHeld)
        return;
    LockDiagnostic diagnostic;
    {
        // The callback is copied out and run without the guard: DefaultDiagnostic locks the same
        // non-recursive mutex and would deadlock.
        std::lock_guard guard(g_diagnosticGuard);
        diagnostic = g_diagnostic;
    }
    if (diagnostic)
        diagnostic(lockName, label);
    else
        DefaultDiagnostic(lockName, label);
}

// One wait step. On the user interface thread, messages that other threads send keep being
// served, otherwise a worker inside SendMessage and this wait would block each other.
DWORD WaitStep(HANDLE handle, DWORD step)
{
    if (::GetCurrentThreadId() != g_uiThread.load())
        return ::WaitForSingleObject(handle, step);
    return WaitServingSentMessages(handle, step);
}

// Only the labels are cleared under the guard. Handle and name are plain fields, so no other
// thread may still be using the slot.
void ClearRecord(LockRecord& record)
{
    if (record.handle)
        ::CloseHandle(record.handle);
    record.handle = nullptr;
    record.name[0] = 0;
    record.isEvent = false;
    std::lock_guard guard(g_labelGuard);
    record.ownerLabels.clear();
}

void SetName(LockRecord& record, const wchar_t* name)
{
    // Names longer than 31 characters are cut, always with a terminator.
    lstrcpynW(record.name, name, static_cast<int>(std::size(record.name)));
}

} // namespace

std::wstring LockDiagnosticText(const wchar_t* lockName, const wchar_t* label)
{
    return Format(L"Object Locking...\nHandle : %ls\nFunction : %ls", lockName, label ? label : L"");
}

DWORD WaitServingSentMessages(HANDLE handle, DWORD timeout)
{
    ULONGLONG start = ::GetTickCount64();
    for (;;) {
        DWORD left = INFINITE;
        if (timeout != INFINITE) {
            // The time left is worked out from the start on each pass, so arriving messages do not
            // prolong the wait: of 1000 ms with 300 spent, 700 remain.
            ULONGLONG spent = ::GetTickCount64() - start;
            left = spent >= timeout ? 0 : static_cast<DWORD>(timeout - spent);
        }
        DWORD result = ::MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, 0);
        // This value means that a sent message arrived. Anything else (obtained, abandoned, timed
        // out, failed) goes to the caller as it is.
        if (result != WAIT_OBJECT_0 + 1)
            return result;
        // PeekMessageW delivers pending sent messages to their window procedures as a side effect;
        // PM_NOREMOVE leaves the queue itself alone.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        // Without this check a steady stream of sent messages could keep the loop running past the
        // timeout.
        if (left == 0)
            return WAIT_TIMEOUT;
    }
}

LockRecord& EventSlot(int index) { return g_events[index]; }
LockRecord& MutexSlot(int index) { return g_mutexes[index]; }

void CreateLocks()
{
    // Closing first makes a repeated call replace the old handles instead of leaking them.
    CloseLocks();
    g_uiThread = ::GetCurrentThreadId();
    LockRecord& loop = g_events[EVENT_LOOP];
    SetName(loop, L"LoopEvent");
    loop.isEvent = true;
    // Manual reset, initially not set: once set, it lets every waiter through until
    // ResetLoopEvent.
    loop.handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Entries are placed by slot number, so slots not listed, such as 7, stay without name and
    // handle.
    static const struct { int slot; const wchar_t* name; } mutexes[] = {
        {LOCK_FILE_SETUP, L"FileSetup"},     {LOCK_FOLDER_SETUP, L"FolderSetup"}, {LOCK_DELAY_UPDATE, L"DelayUpdate"},
        {LOCK_FILE_IDLE, L"FileIdle"},       {LOCK_FOLDER_IDLE0, L"FolderIdle0"}, {LOCK_FOLDER_IDLE1, L"FolderIdle1"},
        {LOCK_OVERLAY_UPDATE, L"OverlayUpdate"}, {LOCK_MON_BUFFER, L"MonBuffer"},
    };
    for (const auto& m : mutexes) {
        SetName(g_mutexes[m.slot], m.name);
        g_mutexes[m.slot].handle = ::CreateMutexW(nullptr, FALSE, nullptr);
    }
}

void CloseLocks()
{
    for (auto& record : g_events)
        ClearRecord(record);
    for (auto& record : g_mutexes)
        ClearRecord(record);
}

int LockObject(LockRecord& lock, const wchar_t* label, WaitRecord* wait, DWORD timeout)
{
    // Returns before any label is listed; UnlockObject likewise leaves the labels alone when there
    // is no handle.
    if (!lock.handle)
        return 0;
    WaitRecord local;
    WaitRecord& record = wait ? *wait : local;
    lstrcpynW(record.label, label ? label : L"", static_cast<int>(std::size(record.label)));
    record.timeout = timeout;
    record.remaining = timeout;

    const bool quiet = lock.isEvent;
    // The label goes in before the wait, so the list shows waiters as well as holders.
    if (!quiet && label) {
        std::lock_guard guard(g_labelGuard);
        lock.ownerLabels.emplace_back(label);
    }
    // With the default step of 1000 ms the diagnostic comes after about 3, 6 and 9 seconds. The
    // step is read again each round, so SetLockWaitStep also reaches waits already under way.
    for (unsigned failed = 1;; ++failed) {
        DWORD step = g_step.load();
        DWORD result = WaitStep(lock.handle, step);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            return 0;
        if (result != WAIT_TIMEOUT)
            return 1;
        if (record.remaining != INFINITE)
            record.remaining = record.remaining > step ? record.remaining - step : 0;
        if (!quiet && lock.name[0] && failed % 3 == 0)
            ShowDiagnostic(lock.name, label);
    }
}

int UnlockObject(LockRecord& lock, const wchar_t* label)
{
    if (!lock.handle)
        return 1;
    // A label that does not match changes only the return value; the front label is dropped and
    // the mutex released all the same. A label given while the list is empty yields 0.
    bool matched = label == nullptr;
    {
        std::lock_guard guard(g_labelGuard);
        if (!lock.ownerLabels.empty()) {
            if (label)
                matched = lock.ownerLabels.front() == label;
            lock.ownerLabels.pop_front();
        }
    }
    if (!lock.isEvent)
        ::ReleaseMutex(lock.handle);
    return matched ? 1 : 0;
}

std::list<std::wstring> OwnerLabels(const LockRecord& lock)
{
    std::lock_guard guard(g_labelGuard);
    return lock.ownerLabels;
}

void SetUserInterfaceThread(DWORD threadId) { g_uiThread = threadId; }

void SetLockDiagnostic(LockDiagnostic diagnostic)
{
    std::lock_guard guard(g_diagnosticGuard);
    g_diagnostic = std::move(diagnostic);
}

// A step of zero would turn the wait in LockObject into a busy loop, so it becomes 1 ms.
void SetLockWaitStep(DWORD milliseconds) { g_step = milliseconds ? milliseconds : 1; }

void SetLockDiagnosticOwner(HWND owner, const wchar_t* caption)
{
    std::lock_guard guard(g_diagnosticGuard);
    g_diagnosticOwner = owner;
    // A null caption keeps the previous one, while the owner is replaced in any case.
    if (caption)
        g_diagnosticCaption = caption;
}

// The flag is tested only before a diagnostic opens; boxes already open need CloseLockDiagnostics.
void HoldLockDiagnostics(bool hold) { g_diagnosticsHeld = hold; }

void CloseLockDiagnostics()
{
    std::set<DWORD> threads;
    {
        std::lock_guard guard(g_diagnosticGuard);
        // Working on a copy leaves the guard free for the threads that unregister as their boxes
        // close.
        threads = g_diagnosticThreads;
    }
    threads.erase(::GetCurrentThreadId());  // our own box is below us on the stack
    for (DWORD thread : threads)
        ::EnumThreadWindows(thread, CloseDiagnosticBox, 0);
}

void SetLoopEvent()
{
    if (g_events[EVENT_LOOP].handle)
        ::SetEvent(g_events[EVENT_LOOP].handle);
}

void ResetLoopEvent()
{
    if (g_events[EVENT_LOOP].handle)
        ::ResetEvent(g_events[EVENT_LOOP].handle);
}

} // namespace zrx
