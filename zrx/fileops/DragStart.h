#pragma once
// Dragging entries out of the file list or the folder tree to any drop target, as a copy.
#include <windows.h>

#include <string>

#include "zrx/fileops/NameList.h"

namespace zrx {

// Runs the system's drag loop for `names` below `base` (trailing "\"); answers the effect the
// drop target chose, DROPEFFECT_NONE when cancelled or when nothing could be started.
DWORD StartDrag(const std::wstring& base, const NameList& names);

// The index of the entry that is `name` + `extension` (the extension with its dot, as the file
// list splits names at the last dot), without regard to letter case; -1 when none is.
int FindInNameList(const NameList& names, const std::wstring& name, const std::wstring& extension);

} // namespace zrx
