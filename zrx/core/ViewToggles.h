#pragma once
// The View menu's column and filter toggles (commands 1411-1415 and 1421-1423).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zrx {

struct ViewValues {
    uint32_t viewitem = 15;
    uint32_t viewtype = 0x20000006;
};

// The bit a toggle command flips: in `viewitem` for 1411-1415, in `viewtype` for 1421-1423;
// 0 for other ids.
uint32_t ViewToggleBit(UINT id);
// Flips the command's bit; false for an id that is no toggle.
bool ApplyViewToggle(UINT id, ViewValues& values);
struct MenuCheck {
    UINT id;
    bool checked;
    bool operator==(const MenuCheck&) const = default;
};
// The check marks of both groups for the values.
std::vector<MenuCheck> ViewMenuChecks(const ViewValues& values);

// Where the values live (the settings held in memory); bound during startup.
void BindViewValues(uint32_t* viewitem, uint32_t* viewtype);
ViewValues CurrentViewValues();
// Sets the View menu's check marks from the bound values.
void SetViewMenuChecks(HMENU menu);
// After a toggle the file list re-lays its columns and the tree rebuilds with the new filter:
// every hook added is called, in the order added. Answers an id for RemoveViewChangedHook.
int AddViewChangedHook(std::function<void(UINT id)> hook);
void RemoveViewChangedHook(int id);

// Command handler: flip, check marks, then let the panes follow.
void RunViewToggle(HWND main, UINT id);

} // namespace zrx
