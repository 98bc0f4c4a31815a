#pragma once
// Reads the status line and menu states of a running main window (another process or this one)
// through its "ZRX_UiStateQuery" message.
#include <windows.h>

#include <map>
#include <vector>
#include <string>

namespace zrx::test {

struct UiState {
    std::wstring parts;                       // right edges of the status parts, "300,500,..."
    std::map<int, std::wstring> status;       // part -> text
    std::map<UINT, std::wstring> menuFlags;   // id -> "enabled" / "grayed" [",checked"]
    std::map<UINT, std::wstring> menuText;
    std::vector<std::wstring> startup;        // the startup screen's lines, as last shown
    std::vector<std::wstring> marked;         // the file list's marked entries, in model order
    bool listing = false;                     // the file list is being filled
    std::wstring raw;
    bool ok = false;
    bool Checked(UINT id) const;
    bool Enabled(UINT id) const;
};

// Empty state (ok false) when the window did not answer.
UiState QueryUiState(HWND main);

} // namespace zrx::test
