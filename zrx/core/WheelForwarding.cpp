/*
 * Finds the pane owning a window and its control, then screens raw wheel reports and packs them as
 * message parameters.
 */
#include "zrx/core/WheelForwarding.h"

#include "zrx/core/Panes.h"

namespace zrx {

HWND WheelTarget(HWND atPoint)
{
    std::optional<PaneSlot> slot = PaneOwning(atPoint);
    return slot ? PaneControl(*slot) : nullptr;
}

bool RawWheelApplies(bool mainIsForeground, USHORT buttonFlags, bool inteliscroll, POINT cursor, RECT mainRect)
{
    return !mainIsForeground && (buttonFlags & kRawWheelFlag) && inteliscroll && ::PtInRect(&mainRect, cursor);
}

// The low word, where a wheel message carries key states, stays 0.
WPARAM RawWheelWParam(USHORT buttonData) { return MAKEWPARAM(0, buttonData); }

LPARAM RawWheelLParam(POINT cursor) { return MAKELPARAM(cursor.x, cursor.y); }

} // namespace zrx
