#pragma once
// The mode bar: check buttons for the sort key (1431-1434) and direction (1441, 1442) of the file
// list's sort mode. The menu's sort commands (1431-1435, 1441, 1442) run the same way.
#include <windows.h>

#include <cstdint>

namespace zrx {

// The new sort mode: a key command sets the key nibble, a direction command the direction
// nibble, each keeping the other.
uint32_t SortModeForCommand(uint32_t mode, UINT id);

HWND CreateModeBar(HWND parent);
HWND ModeBarWindow();
int ModeBarIdealWidth();
// The buttons' and the menu's check marks for a mode.
void ShowSortMode(uint32_t mode);
// Command handler: new mode, buttons, the re-sort request to the file list, and the tree's
// re-sort unless `foldernosort`.
void RunSortCommand(HWND main, UINT id);

} // namespace zrx
