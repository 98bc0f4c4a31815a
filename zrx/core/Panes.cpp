/*
 * Keeps one entry per pane slot, with the feature's callbacks and the two window handles, for the
 * rest of the program to look up. RegisterPane fills the record, SetPaneWindows adds the handles
 * once the windows exist, and PaneOwns and PaneOwning trace a window back to its pane.
 */
#include "zrx/core/Panes.h"

#include <atomic>

namespace zrx {
namespace {

struct PaneEntry {
    bool registered = false;
    PaneRecord record;
    // Atomic because other threads read the handles while the pane's feature may be setting them.
    std::atomic<HWND> frame{nullptr};
    std::atomic<HWND> control{nullptr};
};

PaneEntry g_panes[kPaneCount];
const PaneRecord g_none;

PaneEntry& Entry(PaneSlot slot) { return g_panes[static_cast<int>(slot)]; }

} // namespace

bool RegisterPane(PaneSlot slot, PaneRecord record)
{
    PaneEntry& entry = Entry(slot);
    if (entry.registered)
        return false;
    entry.record = std::move(record);
    entry.registered = true;
    return true;
}

void ClearPane(PaneSlot slot)
{
    PaneEntry& entry = Entry(slot);
    entry.record = {};
    entry.registered = false;
    entry.frame = nullptr;
    entry.control = nullptr;
}

const PaneRecord& PaneAt(PaneSlot slot)
{
    const PaneEntry& entry = Entry(slot);
    // An unregistered slot yields a record of empty functions, so callers test the callback they
    // want, not the record.
    return entry.registered ? entry.record : g_none;
}

void SetPaneWindows(PaneSlot slot, HWND frame, HWND control)
{
    Entry(slot).frame = frame;
    // A pane that is its own frame passes one window and gets it for both roles.
    Entry(slot).control = control ? control : frame;
}

HWND PaneFrame(PaneSlot slot) { return Entry(slot).frame.load(); }
HWND PaneControl(PaneSlot slot) { return Entry(slot).control.load(); }

bool PaneOwns(PaneSlot slot, HWND window)
{
    if (!window)
        return false;
    HWND frame = PaneFrame(slot);
    HWND control = PaneControl(slot);
    return window == frame || window == control || (frame && ::IsChild(frame, window)) ||
           (control && ::IsChild(control, window));
}

std::optional<PaneSlot> PaneOwning(HWND window)
{
    for (PaneSlot slot : {PaneSlot::Folder, PaneSlot::List})
        if (PaneOwns(slot, window))
            return slot;
    return std::nullopt;
}

} // namespace zrx
