#pragma once
// The program's custom combo box: a container of class "CTRL_COMBOBOX_CUSTOMCLASS" that takes a
// standard combo box's place and id and holds an owner-drawn combo box drawn in the look.
#include <windows.h>

namespace zrx {

inline constexpr UINT kComboWheelTarget = WM_USER + 1;  // wParam: window or none
inline constexpr UINT kComboItemMode = WM_USER + 2;     // wParam kComboSwatches: swatch mode
inline constexpr UINT kComboEditFont = WM_USER + 21;    // as WM_SETFONT to the inner edit field
inline constexpr UINT kComboEnterTarget = WM_USER + 22; // as the edit look's Enter target
inline constexpr WPARAM kComboSwatches = 0x10000;

// Replaces combo box `id` of `dialog`; the container, or none (the combo box stays then).
HWND ApplyComboLook(HWND dialog, int id);
// For the tools' look request: the edit look for an "Edit", the custom combo box for a "ComboBox"
// (class names compared case-insensitively), addressed through the control's parent and id.
bool ApplyControlLook(HWND control);

// The inner combo box of a container, or null.
HWND ComboLookInner(HWND container);
bool IsComboSwatchMode(HWND container);

} // namespace zrx
