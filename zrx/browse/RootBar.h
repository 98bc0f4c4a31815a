#pragma once
// The root bars ("ZRX_DRIVE_BAR"): one owner-drawn button per root, its tip, its pointer mark,
// its right-click menu (menu 2000) with eject and safe removal.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "zrx/browse/RootRecord.h"

namespace zrx {

constexpr int kRootButtonIdBase = 1000;
constexpr WORD kRootButtonRightClick = 0x8FF0;

// Menu 2000's items.
enum : UINT {
    IDM_ROOT_OPEN = 2110, IDM_ROOT_NEW_WINDOW = 2120, IDM_ROOT_EJECT = 2130, IDM_ROOT_SAFE_REMOVAL = 2140,
    IDM_ROOT_PROPERTIES = 2150,
};

// Makes bar `bar` (ROOT_BAR_DRIVE ...) as a child of the band container.
HWND CreateRootBar(HWND rebar, int bar);
HWND CreateRootButton(RootRecord& root);
void DestroyRootButton(RootRecord& root);
void RepaintRootButton(const RootRecord& root);
// The button's width for its label: the label plus 27 pixels.
int RootButtonWidth(const RootRecord& root);
// The height of the buttons and bars (the band height).
void SetRootBarHeight(int height);
int RootBarHeight();

// Loop thread: the pointer's mark on the button under it.
void RootButtonsHover(POINT screen);
bool RootButtonsDisabled();
// Removes every button's pointer mark.
void ClearRootButtonMarks();
// A drag hovering over a root's button (the drop target calls this).
void SetRootDropHighlight(int root, bool on);

// Which items menu 2000 keeps for a root and the suffix of the remaining device item.
struct RootMenuShape {
    bool separator = true;      // the separator at position 2
    bool eject = true;          // 2130
    bool safeRemoval = true;    // 2140
    UINT suffixed = 0;          // the item that gets " - <display text>", or 0
};
RootMenuShape RootMenuFor(int index, uint32_t kind);
// The text of a device item: its text up to the first "(" and " - " with the display text.
std::wstring DeviceItemText(const std::wstring& itemText, const std::wstring& displayText);
void ShowRootMenu(int index, POINT screen);
void RunRootCommand(int index, UINT command);

// Files dropped on a root's button: the folder selector and the copy (later features).
std::function<void(int root, HDROP drop)>& RootDropHook();

} // namespace zrx
