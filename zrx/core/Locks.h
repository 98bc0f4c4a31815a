#pragma once
// Named locks shared by the user interface thread and the worker threads. The names only serve
// the "Object Locking..." diagnostic; the objects themselves are unnamed.
#include <windows.h>

#include <functional>
#include <list>
#include <string>

namespace zrx {

struct LockRecord {
    wchar_t name[32] = {};
    HANDLE handle = nullptr;            // mutex, or the event of an event slot
    bool isEvent = false;               // events never show the diagnostic and keep no labels
    std::list<std::wstring> ownerLabels; // holders and waiters, oldest first; guarded internally
};

struct WaitRecord {
    wchar_t label[64] = {};
    DWORD timeout = INFINITE;
    DWORD remaining = INFINITE;
};

constexpr int kEventSlotCount = 4;
constexpr int kMutexSlotCount = 16;

enum : int { EVENT_LOOP = 0 };
enum : int {
    LOCK_FILE_SETUP = 0,
    LOCK_FOLDER_SETUP = 1,
    LOCK_DELAY_UPDATE = 2,
    LOCK_FILE_IDLE = 3,
    LOCK_FOLDER_IDLE0 = 4,
    LOCK_FOLDER_IDLE1 = 5,
    LOCK_OVERLAY_UPDATE = 6,
    LOCK_MON_BUFFER = 8,
};

LockRecord& EventSlot(int index);
LockRecord& MutexSlot(int index);

// Creates "LoopEvent" and the named mutexes; the calling thread becomes the user interface
// thread whose waits keep serving sent messages. A failed creation leaves its slot without handle.
void CreateLocks();
// Closes every handle, clears the names and frees the owner lists.
void CloseLocks();

// Waits in steps until obtained (an abandoned mutex counts as obtained); returns 0 then. Returns 1
// only when the wait itself fails (bad handle); the label stays listed so UnlockObject still pairs.
int LockObject(LockRecord& lock, const wchar_t* label, WaitRecord* wait = nullptr, DWORD timeout = INFINITE);
// Drops the first owner label and releases the mutex; 1 when label is null or matched, else 0.
int UnlockObject(LockRecord& lock, const wchar_t* label);

// Copy of the owner labels, for diagnostics and tests.
std::list<std::wstring> OwnerLabels(const LockRecord& lock);

// Waits for a handle while serving sent messages (the waiting thread may be the target of a
// SendMessage from the thread it waits for). Returns the wait result.
DWORD WaitServingSentMessages(HANDLE handle, DWORD timeout);

// The thread whose lock waits must go on serving sent messages.
void SetUserInterfaceThread(DWORD threadId);

// Seams: what a long wait shows (default: a stop message box owned by the main window), and the
// wait step (default 1000 ms; the diagnostic comes every third failed step).
using LockDiagnostic = std::function<void(const wchar_t* lockName, const wchar_t* label)>;
void SetLockDiagnostic(LockDiagnostic diagnostic);
std::wstring LockDiagnosticText(const wchar_t* lockName, const wchar_t* label);
void SetLockWaitStep(DWORD milliseconds);
// Owner and caption of the default diagnostic.
void SetLockDiagnosticOwner(HWND owner, const wchar_t* caption);
// While held, waits show no diagnostic (they go on waiting); used while the threads stop.
void HoldLockDiagnostics(bool hold);
// Closes the default diagnostic boxes that other threads have open; their waits go on.
void CloseLockDiagnostics();

// "LoopEvent".
void SetLoopEvent();
void ResetLoopEvent();

// Takes a lock for a scope.
class LockScope {
public:
    LockScope(LockRecord& lock, const wchar_t* label) : m_lock(lock), m_label(label) { LockObject(m_lock, m_label); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    ~LockScope() { UnlockObject(m_lock, m_label); }

private:
    LockRecord& m_lock;
    const wchar_t* m_label;
};

} // namespace zrx
