#pragma once
// The two panes of the pane container, each registered once by its feature: the folder pane
// (frame "ZRX_FOLDER" around its tree view) and the file list (a list view that is its own
// frame). The container's layout and message routing, the background loop, the scaler and the
// wheel forwarding all read this one record per pane.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "zrx/core/MessageRouter.h"

namespace zrx {

enum class PaneSlot : int { Folder = 0, List = 1 };
constexpr int kPaneCount = 2;

// What the background loop hands a pane in each interactive turn.
struct PaneTurn {
    HWND underCursor = nullptr;  // the window under the pointer; the pane's control when the pane owns it
    POINT cursor{};              // screen coordinates
    uint64_t elapsed = 0;        // milliseconds since the previous turn, from the loop's clock
};

struct PaneRecord {
    // User interface thread, once the container exists: creates the pane's windows inside it
    // and announces them with SetPaneWindows.
    std::function<void(HWND container)> create;
    // User interface thread: the container's messages that come from this pane's windows
    // (WM_NOTIFY with its answer, WM_COMMAND, WM_DRAWITEM ...) and those without a source
    // (WM_DROPFILES, WM_WINDOWPOSCHANGED, the panes' own WM_USER messages, WM_PAINT ...).
    ChildMessageHook messages;
    // Main loop thread, in the interactive phase after the hover message; no lock is held.
    // Drag auto-scroll and auto-open run here; window changes go through sent messages.
    std::function<void(const PaneTurn&)> turn;
};

// Startup registers each pane once, before the main window exists. A second registration of
// a slot is refused (false): clear it first.
bool RegisterPane(PaneSlot slot, PaneRecord record);
void ClearPane(PaneSlot slot);
const PaneRecord& PaneAt(PaneSlot slot);

// The pane's windows, set by its feature (null while they do not exist); read from any thread.
void SetPaneWindows(PaneSlot slot, HWND frame, HWND control);
HWND PaneFrame(PaneSlot slot);    // what the container lays out
HWND PaneControl(PaneSlot slot);  // what gets hover messages and the wheel: the tree, the list

// The one "this window is the pane" test: the pane's control, its frame, or any window inside
// the frame (a label edit, a header).
bool PaneOwns(PaneSlot slot, HWND window);
std::optional<PaneSlot> PaneOwning(HWND window);

} // namespace zrx
