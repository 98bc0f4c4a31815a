#pragma once
// Owner-drawn items and list-view custom drawing in the program's colours.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "common/UiContext.h"

namespace zrx {

// Draws an item of an owner-drawn list box or combo box of a dialog.
void DrawLookItem(const DRAWITEMSTRUCT* item);
// The same with chosen colours; `swatch`: the item's data is a colour shown before the text.
void DrawLookItemWith(const DRAWITEMSTRUCT* item, const LookColours& colours, bool swatch);

// The answer to a list view's NM_CUSTOMDRAW: `colour` marks the focused selected row; mode -1
// limits the mark to the first column.
LRESULT DrawListLook(NMLVCUSTOMDRAW* draw, COLORREF colour, int mode);

// The decision of DrawListLook for one notification, apart from the control.
struct ListLookInput {
    DWORD stage = 0;
    bool selected = false;      // the item's selected state
    UINT itemState = 0;         // the draw state (CDIS_ bits)
    int subItem = 0;
    bool fullRowSelect = false;
    COLORREF listBackground = 0;
};
struct ListLookAnswer {
    LRESULT result = CDRF_DODEFAULT;
    UINT itemState = 0;
    bool setColours = false;
    COLORREF text = 0;
    COLORREF textBackground = 0;
    bool keepText = false;      // only the text background changes
};
ListLookAnswer DecideListLook(const ListLookInput& in, COLORREF colour, int mode);

} // namespace zrx
