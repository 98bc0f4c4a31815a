/*
 * Paints the items of owner-drawn list and combo boxes and answers the custom-draw notifications
 * of list views. DrawLookItem looks up the colours and the swatch mode and hands them to
 * DrawLookItemWith, which asks the control for the text and paints swatch, background and text in
 * turn. For list views, DrawListLook reads the row's state from the control, lets DecideListLook
 * choose without touching a window, and writes the choice back into the notification.
 */
#include "common/ListLook.h"

#include <vector>

#include "common/ComboLook.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr UINT kComboEditState = 0x1000;  // ODS_COMBOBOXEDIT: the selection field

std::wstring ItemText(const DRAWITEMSTRUCT* item)
{
    // Windows passes item -1 for an empty list or a combo box with no selection, so there is no
    // text to ask for.
    if (item->itemID == static_cast<UINT>(-1))
        return {};
    bool combo = item->CtlType == ODT_COMBOBOX;
    LONG style = ::GetWindowLongW(item->hwndItem, GWL_STYLE);
    // Without kept strings the control answers with its item data, not with text.
    if (!(style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS)))
        return {};
    LRESULT length = ::SendMessageW(item->hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item->itemID, 0);
    // Covers both an empty string and the negative error value, which must not reach the size
    // calculation below.
    if (length <= 0)
        return {};
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    LRESULT got = ::SendMessageW(item->hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, item->itemID,
                                 reinterpret_cast<LPARAM>(text.data()));
    // The result is clamped to the length asked for earlier, so the string never reaches past the
    // buffer.
    return got > 0 ? std::wstring(text.data(), std::min<size_t>(static_cast<size_t>(got), static_cast<size_t>(length)))
                   : std::wstring();
}

void Fill(HDC dc, const RECT& r, COLORREF colour)
{
    UniqueBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &r, brush.get());
}

void DrawSwatch(HDC dc, const RECT& square, COLORREF colour)
{
    if (colour == kNoColour) {
        // No colour: an empty square crossed out in red.
        UniquePen red(::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        // Locals are destroyed in reverse order, so this selection ends before the pen itself is
        // deleted.
        SelectObjectScope pen(dc, red.get());
        ::MoveToEx(dc, square.right - 1, square.top, nullptr);
        ::LineTo(dc, square.left, square.bottom - 1);
    } else {
        Fill(dc, square, colour);
    }
    // The frame comes last, over the ends of the red line or the edge of the fill.
    UniqueBrush black(::CreateSolidBrush(RGB(0, 0, 0)));
    ::FrameRect(dc, &square, black.get());
}

} // namespace

void DrawLookItemWith(const DRAWITEMSTRUCT* item, const LookColours& colours, bool swatch)
{
    if (!item)
        return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    std::wstring text = ItemText(item);

    COLORREF back, fore;
    bool field = (item->itemState & kComboEditState) != 0;
    // The selection field ignores ODS_SELECTED; only a missing selection changes its background.
    if (field) {
        back = item->itemID == static_cast<UINT>(-1) ? colours.empty : colours.background;
        fore = colours.text;
    } else if (item->itemState & ODS_SELECTED) {
        back = colours.selectedBackground;
        fore = colours.selectedText;
    } else {
        back = colours.background;
        fore = colours.text;
    }

    if (swatch && item->itemID != static_cast<UINT>(-1)) {
        // The swatch is a square as high as the item. With a rectangle of 0,0,100,16 the square is
        // 0,0,16,16, shrinks to 1,1,15,15 for the colour, and the text area then starts at 16.
        int side = r.bottom - r.top;
        RECT square{r.left, r.top, r.left + side, r.bottom};
        Fill(dc, square, colours.background);
        ::InflateRect(&square, -1, -1);
        DrawSwatch(dc, square, static_cast<COLORREF>(item->itemData));
        r.left += side;
    }
    Fill(dc, r, back);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, fore);
    RECT textRect = r;
    textRect.left += 2;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The rectangle uses r, not textRect, so it surrounds the whole area right of the swatch.
    if (field && (item->itemState & ODS_FOCUS))
        ::DrawFocusRect(dc, &r);
}

void DrawLookItem(const DRAWITEMSTRUCT* item)
{
    if (!item)
        return;
    bool swatch = false;
    if (item->CtlType == ODT_COMBOBOX)
        swatch = IsComboSwatchMode(::GetParent(item->hwndItem));
    DrawLookItemWith(item, ComboLookColours(), swatch);
}

ListLookAnswer DecideListLook(const ListLookInput& in, COLORREF colour, int mode)
{
    ListLookAnswer out;
    out.itemState = in.itemState;
    switch (in.stage) {
    case CDDS_PREPAINT:
        out.result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        // Only the focused selected row asks for subitem notifications; other rows keep the
        // default drawing.
        if (in.selected && (in.itemState & CDIS_FOCUS)) {
            // The control would draw its own highlight over ours.
            out.itemState &= ~CDIS_SELECTED;
            out.result = CDRF_NOTIFYSUBITEMDRAW;
        }
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Tested before the highlight, so these columns keep the list's background. For column 2
        // with full-row select, mode 0 falls through to the highlight, while mode -1 stops here;
        // column 0 never stops here.
        if (in.subItem > 0 && (mode == -1 || !in.fullRowSelect)) {
            out.setColours = true;
            out.keepText = true;
            out.textBackground = in.listBackground;
            out.result = CDRF_NEWFONT;
        } else if (in.selected && (in.itemState & CDIS_FOCUS)) {
            out.setColours = true;
            out.text = RGB(255, 255, 255);
            out.textBackground = colour;
            out.result = CDRF_NEWFONT;
        }
        break;
    }
    return out;
}

LRESULT DrawListLook(NMLVCUSTOMDRAW* draw, COLORREF colour, int mode)
{
    if (!draw)
        return CDRF_DODEFAULT;
    HWND list = draw->nmcd.hdr.hwndFrom;
    ListLookInput in;
    in.stage = draw->nmcd.dwDrawStage;
    in.itemState = draw->nmcd.uItemState;
    in.subItem = draw->iSubItem;
    if (in.stage & CDDS_ITEM) {
        // The control's own state is read, because the item stage clears CDIS_SELECTED in the draw
        // state and the subitem stage must still recognise the row.
        in.selected = ::SendMessageW(list, LVM_GETITEMSTATE, draw->nmcd.dwItemSpec, LVIS_SELECTED) & LVIS_SELECTED;
        in.fullRowSelect = (::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT) != 0;
        in.listBackground = static_cast<COLORREF>(::SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    }
    ListLookAnswer answer = DecideListLook(in, colour, mode);
    draw->nmcd.uItemState = answer.itemState;
    if (answer.setColours) {
        draw->clrTextBk = answer.textBackground;
        if (!answer.keepText)
            draw->clrText = answer.text;
    }
    return answer.result;
}

} // namespace zrx
