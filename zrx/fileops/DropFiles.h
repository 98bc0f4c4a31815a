#pragma once
// File-drop lists in global memory: the block the clipboard and drags carry, built from a
// selection, and read back into paths or into the copy engine's list.
#include <windows.h>

#include <string>
#include <vector>

#include "common/WinHandles.h"
#include "zrx/fileops/NameList.h"
#include "zrx/fileops/PathList.h"

namespace zrx {

// The list for `names` below `base` (trailing "\"), in movable zero-filled memory; null when
// out of memory.
UniqueHGlobal MakeDropListMemory(const std::wstring& base, const NameList& names);

// The paths a drop list in global memory names; the block is not released.
std::vector<std::wstring> ReadDropPaths(HGLOBAL block);

// The entries of a drop list that still exist (locked folders left out); true when at least one
// was taken. With `release` the drop handle is released afterwards (it came with WM_DROPFILES).
bool ReadFileDropList(HGLOBAL drop, PathList& list, bool release);

} // namespace zrx
