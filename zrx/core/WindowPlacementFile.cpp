/*
 * Stores the window's outer screen rectangle, the pane separator and the scaler as decimal strings
 * in the file's WINDOW section.
 */
#include "zrx/core/WindowPlacementFile.h"

#include "common/Format.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Scaler.h"

namespace zrx {

void SaveMainWindowPlacement(HWND main, const std::wstring& file)
{
    RECT rect{};
    ::GetWindowRect(main, &rect);
    auto write = [&](const wchar_t* key, int value) {
        ::WritePrivateProfileStringW(L"WINDOW", key, Format(L"%d", value).c_str(), file.c_str());
    };
    write(L"x", rect.left);
    write(L"y", rect.top);
    // A size, not an edge: left 100 and right 900 give 800.
    write(L"xsize", rect.right - rect.left);
    write(L"ysize", rect.bottom - rect.top);
    write(L"separator", PaneSeparator());
    write(L"scaler", ScalerValue());
}

} // namespace zrx
