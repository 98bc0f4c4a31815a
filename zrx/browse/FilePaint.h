#pragma once
// How one file list item is painted: the pane paints every item itself (the list control draws
// nothing), from the entry, its cell and the column layout.
#include <windows.h>
#include <commctrl.h>

#include "zrx/browse/ColumnLayout.h"
#include "zrx/browse/FileEntry.h"

namespace zrx {

struct ItemLook {
    bool selected = false;   // the cursor item
    bool focused = false;    // the list has the keyboard focus
    bool hot = false;        // under the pointer
    bool underline = true;   // `underline`
    bool cutFill = true;     // `clipboardmarkfile` above 0 and not 100
    int ascent = 0;          // the list font's ascent
    HIMAGELIST mainImages = nullptr;
    HIMAGELIST systemImages = nullptr;  // the system's small image list (entries' own icons)
    HICON overlayIcon = nullptr;        // drawn over the icon, when the entry has one to show
    COLORREF background = CLR_NONE;     // the row is filled with it first (the control draws none)
};

void PaintFileItem(HDC dc, const RECT& cell, const FileEntry& entry, const ColumnLayout& layout, const ItemLook& look);

} // namespace zrx
