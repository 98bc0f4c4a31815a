/*
 * Paces the background work of the main window in timed turns. ZRX_MainThreadLoop repeats
 * RunMainLoopTurn until the stop flag is set; a turn measures the time since the last one, takes
 * over click requests, does hover and overlay work if the main window is free for it, and spends
 * the rest of its period on idle steps. Other threads reach the loop through atomics. Hooks,
 * environment and busy source are plain objects, so they must be in place before the thread
 * starts.
 */
#include "zrx/core/MainLoop.h"

#include "zrx/core/Locks.h"
#include "zrx/core/Panes.h"

namespace zrx {
namespace {

MainLoopHooks g_hooks;
MainLoopEnvironment g_env;
std::atomic<HWND> g_mainWindow{nullptr};
std::atomic<bool> g_mainActive{false};
std::atomic<bool> g_scalerDragging{false};
std::function<bool()> g_busySource;
std::atomic<LONG> g_stop{0};
std::atomic<uint32_t> g_gaugeBits{0};

// Click countdown handed over from the user interface thread; the loop takes it at its next turn.
std::atomic<uint32_t> g_pendingClick{0};
std::atomic<int> g_pendingClickIndex{-1};
std::atomic<bool> g_clickCancelled{false};

// An empty function counts as false, which lets callers leave hooks unset.
bool Call(const std::function<bool()>& f) { return f && f(); }

// A window inside a pane counts as the pane's control.
HWND PaneUnder(HWND under)
{
    if (std::optional<PaneSlot> slot = PaneOwning(under))
        if (HWND control = PaneControl(*slot))
            return control;
    return under;
}

void PaneTurnWork(PaneSlot slot, HWND under, POINT cursor, uint64_t dt)
{
    const PaneRecord& pane = PaneAt(slot);
    if (pane.turn)
        pane.turn(PaneTurn{under, cursor, dt});
}

// SendMessageW returns only after the pane has handled the message, so no lock may be held here.
// MAKELPARAM keeps 16 bits per coordinate: a cursor 5 pixels left of the pane arrives as 0xFFFB
// and has to be read back as signed.
void SendHover(HWND pane, HWND under, POINT screen)
{
    POINT client = screen;
    ::ScreenToClient(pane, &client);
    ::SendMessageW(pane, WM_ZRX_HOVER, reinterpret_cast<WPARAM>(under), MAKELPARAM(client.x, client.y));
}

void SetGaugeBit(MainLoopState& state, const MainLoopHooks& hooks, uint32_t bit, bool on)
{
    uint32_t bits = on ? (state.gaugeBits | bit) : (state.gaugeBits & ~bit);
    // Without a change there is no repaint; the idle loop calls this on every pass.
    if (bits == state.gaugeBits)
        return;
    state.gaugeBits = bits;
    // The shared copy is stored before the invalidation, so a repaint that reads GaugeActivityBits
    // sees the new bits.
    g_gaugeBits = bits;
    if (HWND gauge = hooks.gaugeWindow ? hooks.gaugeWindow() : nullptr)
        ::InvalidateRect(gauge, nullptr, FALSE);
}

// One idle step with its lock held; an idle step never waits for the user interface thread.
bool RunIdleStep(const IdleJob& job, LockRecord& lock, const wchar_t* label)
{
    // hasWork is asked before the lock is taken, so the step may find nothing left; its own result
    // decides whether work was done.
    if (!job.step || !Call(job.hasWork))
        return false;
    LockObject(lock, label);
    bool worked = job.step();
    UnlockObject(lock, label);
    return worked;
}

void InteractivePhase(MainLoopState& state, const MainLoopEnvironment& env, const MainLoopHooks& hooks, uint64_t dt)
{
    HWND main = env.mainWindow ? env.mainWindow() : nullptr;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    HWND under = PaneUnder(::WindowFromPoint(cursor));
    HWND fileList = PaneControl(PaneSlot::List);
    HWND folderTree = PaneControl(PaneSlot::Folder);
    state.underCursor = under;
    GUITHREADINFO info{sizeof info};
    HWND foreground = ::GetForegroundWindow();
    // Cleared first, so a failed query leaves null and not the focus of an earlier turn.
    state.foregroundFocus = nullptr;
    if (foreground && ::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &info))
        state.foregroundFocus = info.hwndFocus;

    // Due entries are collected under the lock and sent after it is released: the receiver
    // may itself take "OverlayUpdate" on the user interface thread.
    if (hooks.overlayTakeDue) {
        std::vector<LPARAM> due;
        LockObject(MutexSlot(LOCK_OVERLAY_UPDATE), L"ZRX_MainThreadLoop");
        hooks.overlayTakeDue(dt, due);
        UnlockObject(MutexSlot(LOCK_OVERLAY_UPDATE), L"ZRX_MainThreadLoop");
        for (LPARAM entry : due) {
            if (env.sendOverlayDue)
                env.sendOverlayDue(main, entry);
        }
    }

    if (fileList && ::IsWindowEnabled(fileList)) {
        // Zero means that no countdown runs and must be tested first, since CountdownRunsOut would
        // report it as expired.
        if (state.clickCountdown && CountdownRunsOut(state.clickCountdown, dt)) {
            if (hooks.clickCountdownExpired)
                hooks.clickCountdownExpired(state.clickIndex);
            state.clickIndex = -1;
        }
        SendHover(fileList, under, cursor);
        // The tip message goes out only while the focus is known to be in another window and the
        // cursor is inside the list's client area.
        if (!Call(hooks.fileTipsSuppressed) && state.foregroundFocus && state.foregroundFocus != fileList) {
            RECT client{};
            POINT point = cursor;
            ::GetClientRect(fileList, &client);
            ::ScreenToClient(fileList, &point);
            if (::PtInRect(&client, point))
                ::SendMessageW(fileList, WM_ZRX_TIP, 0, 0);
        }
        PaneTurnWork(PaneSlot::List, under, cursor, dt);
    }
    if (folderTree && ::IsWindowEnabled(folderTree)) {
        SendHover(folderTree, under, cursor);
        PaneTurnWork(PaneSlot::Folder, under, cursor, dt);
    }
    if (hooks.rootButtonsHover && !Call(hooks.rootButtonsDisabled))
        hooks.rootButtonsHover(cursor);
}

} // namespace

bool CountdownRunsOut(uint32_t& countdown, uint64_t dt)
{
    // A countdown of 250 with turns of 100 goes to 150, then 50, and runs out in the third turn;
    // one equal to dt runs out too. The cast loses nothing, as dt is below a 32-bit value here.
    if (countdown > dt) {
        countdown -= static_cast<uint32_t>(dt);
        return false;
    }
    countdown = 0;
    return true;
}

DWORD TurnPeriod(bool enabled, bool active) { return enabled && active ? kActiveTurnMs : kInactiveTurnMs; }

MainLoopHooks& LoopHooks() { return g_hooks; }
MainLoopEnvironment& LoopEnvironment() { return g_env; }

// The defaults read the atomics and the busy source at call time, so the window and flags may be
// set after this call.
void ResetLoopEnvironment()
{
    g_env.now = [] { return static_cast<uint64_t>(::GetTickCount64()); };
    g_env.sleep = [](DWORD ms) { ::Sleep(ms); };
    g_env.mainWindow = [] { return g_mainWindow.load(); };
    g_env.mainEnabled = [] {
        HWND main = g_mainWindow.load();
        // No main window yet counts as disabled, which keeps the interactive phase off.
        return main && ::IsWindowEnabled(main);
    };
    g_env.mainActive = [] { return g_mainActive.load(); };
    g_env.scalerDragging = [] { return g_scalerDragging.load(); };
    g_env.busyWindowExists = [] { return g_busySource && g_busySource(); };
    g_env.sendOverlayDue = [](HWND main, LPARAM entry) {
        if (main)
            ::SendMessageW(main, WM_ZRX_OVERLAY_DUE, 0, entry);
    };
}

void SetMainLoopWindow(HWND main) { g_mainWindow = main; }
void SetMainWindowActive(bool active) { g_mainActive = active; }
void SetScalerDraggingForLoop(bool dragging) { g_scalerDragging = dragging; }
void SetBusySource(std::function<bool()> source) { g_busySource = std::move(source); }

void StartClickCountdown(uint32_t milliseconds, int index)
{
    // The index is stored before the time: the loop takes the time first, so a nonzero time always
    // comes with an index already set. Zero milliseconds arms nothing.
    g_pendingClickIndex = index;
    g_pendingClick = milliseconds;
}

void CancelClickCountdown()
{
    // The running countdown goes at the next turn; one armed but not yet taken goes now.
    g_pendingClick = 0;
    g_clickCancelled = true;
}

uint32_t GaugeActivityBits() { return g_gaugeBits.load(); }

void RunMainLoopTurn(MainLoopState& state, const MainLoopEnvironment& env, const MainLoopHooks& hooks)
{
    const uint64_t turnStart = env.now();
    // A clock value below the previous one gives 0 instead of wrapping to a huge unsigned
    // interval.
    const uint64_t dt = turnStart >= state.previous ? turnStart - state.previous : 0;
    state.previous = turnStart;
    const bool enabled = env.mainEnabled && env.mainEnabled();
    const DWORD period = TurnPeriod(enabled, Call(env.mainActive));

    // The cancel is applied before the pending start, so a countdown armed after a cancel survives
    // when both reach the same turn.
    if (g_clickCancelled.exchange(false)) {
        state.clickCountdown = 0;
        state.clickIndex = -1;
    }
    if (uint32_t click = g_pendingClick.exchange(0)) {
        state.clickCountdown = click;
        state.clickIndex = g_pendingClickIndex.load();
    }

    // The previous time has already moved on, so time spent in skipped turns is not made up later:
    // click and overlay countdowns pause meanwhile.
    if (enabled && !Call(env.scalerDragging) && !Call(env.busyWindowExists))
        InteractivePhase(state, env, hooks, dt);

    SetGaugeBit(state, hooks, GAUGE_CHANGE_QUEUE, Call(hooks.changeQueueNotEmpty));
    if (hooks.overlayHasEntries) {
        LockObject(MutexSlot(LOCK_OVERLAY_UPDATE), L"ZRX_MainThreadLoop");
        bool pending = hooks.overlayHasEntries();
        UnlockObject(MutexSlot(LOCK_OVERLAY_UPDATE), L"ZRX_MainThreadLoop");
        SetGaugeBit(state, hooks, GAUGE_OVERLAY_QUEUE, pending);
    }

    // At least one pass runs, even when the work above has used up the period. While steps find
    // work the passes follow each other without a pause, until the period is over.
    for (;;) {
        bool worked = false;
        if (hooks.fileIdle.step && Call(hooks.fileIdle.hasWork)) {
            bool step = RunIdleStep(hooks.fileIdle, MutexSlot(LOCK_FILE_IDLE), L"FILE_Idle");
            SetGaugeBit(state, hooks, GAUGE_FILE_IDLE, step);
            worked |= step;
        } else {
            SetGaugeBit(state, hooks, GAUGE_FILE_IDLE, false);
        }
        // The |= operator does not short-circuit, so both folder jobs get their step even when the
        // file job has worked.
        worked |= RunIdleStep(hooks.folderIdle[0], MutexSlot(LOCK_FOLDER_IDLE0), L"FOLDER_Idle");
        worked |= RunIdleStep(hooks.folderIdle[1], MutexSlot(LOCK_FOLDER_IDLE1), L"FOLDER_Idle");
        if (!worked) {
            // Only an idle pass sleeps out the turn: with a period of 100 and 30 spent it sleeps
            // 70. The comparison keeps the unsigned subtraction from wrapping.
            uint64_t spent = env.now() - turnStart;
            env.sleep(spent >= period ? 0 : static_cast<DWORD>(period - spent));
        }
        env.sleep(0);
        if (env.now() - turnStart >= period)
            break;
    }
}

std::atomic<LONG>& MainLoopStopFlag() { return g_stop; }

DWORD WINAPI ZRX_MainThreadLoop(void*)
{
    // Defaults are installed only when no clock is set, so a replaced environment stays in force.
    if (!g_env.now)
        ResetLoopEnvironment();
    MainLoopState state;
    // Starting from the current time keeps the first interval from covering the whole time since
    // system start.
    state.previous = g_env.now();
    for (;;) {
        // The flag is tested only here, where no lock is held.
        if (g_stop.exchange(0))
            return 0;
        RunMainLoopTurn(state, g_env, g_hooks);
    }
}

} // namespace zrx
