#pragma once
// The paths of a WM_DROPFILES drop, read out before anything else happens; the drop is released.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace zrx {

std::vector<std::wstring> TakeDroppedPaths(HDROP drop);

} // namespace zrx
