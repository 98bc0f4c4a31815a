#pragma once
// Writing the main window's placement, splitters and bands to an instance settings file.
#include <windows.h>

#include <string>

namespace zrx {

// Placement, "separator", "scaler" and the rebar bands of the main window into `file`.
void SaveMainWindowPlacement(HWND main, const std::wstring& file);

} // namespace zrx
