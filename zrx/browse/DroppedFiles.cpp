#include "zrx/browse/DroppedFiles.h"

#include "zrx/fileops/DropFiles.h"

namespace zrx {

std::vector<std::wstring> TakeDroppedPaths(HDROP drop)
{
    // Read by our own reader: the block comes from another program.
    std::vector<std::wstring> paths = ReadDropPaths(static_cast<HGLOBAL>(drop));
    ::DragFinish(drop);
    return paths;
}

} // namespace zrx
