#include "zrx/core/WheelForwarding.h"

namespace zrx {

HWND WheelTarget(HWND atPoint, HWND folderTree, HWND fileList)
{
    if (atPoint && atPoint == folderTree)
        return folderTree;
    if (atPoint && atPoint == fileList)
        return fileList;
    return nullptr;
}

bool RawWheelApplies(bool mainIsForeground, USHORT buttonFlags, bool inteliscroll, POINT cursor, RECT mainRect)
{
    return !mainIsForeground && (buttonFlags & kRawWheelFlag) && inteliscroll && ::PtInRect(&mainRect, cursor);
}

WPARAM RawWheelWParam(USHORT buttonData) { return MAKEWPARAM(0, buttonData); }

LPARAM RawWheelLParam(POINT cursor) { return MAKELPARAM(cursor.x, cursor.y); }

} // namespace zrx
