/*
 * Shifts a window's start position towards the inside of the work area, one axis at a time,
 * without changing its size.
 */
#include "zrx/core/Placement.h"

namespace zrx {
namespace {

int FitAxis(int position, int size, int extent)
{
    if (position == CW_USEDEFAULT)
        return 0;
    // The wider type keeps the sum from overflowing int.
    long long pos = position;
    if (size != CW_USEDEFAULT && pos + size > extent)
        pos = static_cast<long long>(extent) - size;
    // A window larger than the area ends up here: size 2000 in 1920 gives -80, then 0.
    if (pos < 0)
        pos = 0;
    return static_cast<int>(pos);
}

} // namespace

WindowPlacementValues FitIntoWorkArea(WindowPlacementValues values, int workWidth, int workHeight)
{
    values.x = FitAxis(values.x, values.width, workWidth);
    values.y = FitAxis(values.y, values.height, workHeight);
    return values;
}

} // namespace zrx
