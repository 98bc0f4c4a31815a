#pragma once
// The main loop thread: turns of 100 ms (200 ms while the main window is inactive or disabled)
// that pace hover tracking, overlay refresh countdowns and the idle steps of the panes.
// The browsing features plug into it through MainLoopHooks; a hook left empty does nothing.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace zrx {

constexpr UINT WM_ZRX_OVERLAY_DUE = WM_USER + 13;  // lParam: the overlay queue entry, freed by the receiver
constexpr UINT WM_ZRX_HOVER = WM_USER + 20;        // wParam: window under the cursor, lParam: client point
constexpr UINT WM_ZRX_TIP = WM_USER + 23;

constexpr DWORD kActiveTurnMs = 100;
constexpr DWORD kInactiveTurnMs = 200;

// Gauge activity bits shown by the gauge band.
enum : uint32_t { GAUGE_CHANGE_QUEUE = 1, GAUGE_FILE_IDLE = 2, GAUGE_OVERLAY_QUEUE = 4 };

// What a turn asks of the program; tests replace it.
struct MainLoopEnvironment {
    std::function<uint64_t()> now;        // milliseconds since system start
    std::function<void(DWORD)> sleep;
    std::function<HWND()> mainWindow;
    std::function<bool()> mainEnabled;
    std::function<bool()> mainActive;
    std::function<bool()> scalerDragging;
    std::function<bool()> busyWindowExists;
    std::function<void(HWND main, LPARAM entry)> sendOverlayDue;
};

// One idle job: whether it has work, and one small step of it (true when the step did work).
struct IdleJob {
    std::function<bool()> hasWork;
    std::function<bool()> step;
};

// Every hook runs on the main loop thread. Hooks that change windows do it through sent
// messages; none may wait for the user interface thread while it holds a lock. The panes (hover,
// per-turn work) come from their registration (Panes.h).
struct MainLoopHooks {
    // Overlay queues: both called with "OverlayUpdate" held; takeDue must not wait for the
    // user interface thread: it only collects what the loop sends once the lock is released.
    std::function<bool()> overlayHasEntries;
    std::function<void(uint64_t dt, std::vector<LPARAM>& due)> overlayTakeDue;
    std::function<bool()> changeQueueNotEmpty;  // no lock held
    std::function<HWND()> gaugeWindow;

    std::function<bool()> fileTipsSuppressed;              // no lock held
    std::function<void(int index)> clickCountdownExpired;  // no lock held: scroll the entry fully into view
    std::function<bool()> rootButtonsDisabled;             // no lock held
    std::function<void(POINT screen)> rootButtonsHover;    // no lock held

    IdleJob fileIdle;       // runs with "FileIdle" held, label "FILE_Idle"
    IdleJob folderIdle[2];  // runs with "FolderIdle0"/"FolderIdle1" held, label "FOLDER_Idle"
};

struct MainLoopState {
    uint64_t previous = 0;
    HWND underCursor = nullptr;
    HWND foregroundFocus = nullptr;
    uint32_t clickCountdown = 0;  // 0 = none
    int clickIndex = -1;
    uint32_t gaugeBits = 0;
};

// The countdown rule shared by the click countdown and the overlay queues: a countdown above
// dt is reduced by dt; otherwise it has run out (true).
bool CountdownRunsOut(uint32_t& countdown, uint64_t dt);

// Walks a queue of entries with a `countdown` member from last to first; entries that run out
// are taken out and appended to `due` in walking order.
template <typename Entry>
void TakeDueEntries(std::vector<Entry*>& queue, uint64_t dt, std::vector<LPARAM>& due)
{
    for (size_t i = queue.size(); i-- > 0;) {
        if (CountdownRunsOut(queue[i]->countdown, dt)) {
            due.push_back(reinterpret_cast<LPARAM>(queue[i]));
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

DWORD TurnPeriod(bool enabled, bool active);

// Registration; done during startup before the threads start.
MainLoopHooks& LoopHooks();
MainLoopEnvironment& LoopEnvironment();
void ResetLoopEnvironment();
void SetMainLoopWindow(HWND main);
void SetMainWindowActive(bool active);
void SetScalerDraggingForLoop(bool dragging);
// While it answers true (a file job runs) the loop makes no hover effects.
void SetBusySource(std::function<bool()> source);

// Armed by the file list after a click on a partly visible entry; cancelled by a double click,
// a Shift selection or a handled key, so no stale countdown scrolls a new listing. Both are
// called on the user interface thread and take effect at the loop's next turn.
void StartClickCountdown(uint32_t milliseconds, int index);
void CancelClickCountdown();
uint32_t GaugeActivityBits();

void RunMainLoopTurn(MainLoopState& state, const MainLoopEnvironment& env, const MainLoopHooks& hooks);

std::atomic<LONG>& MainLoopStopFlag();
DWORD WINAPI ZRX_MainThreadLoop(void* parameter);

} // namespace zrx
