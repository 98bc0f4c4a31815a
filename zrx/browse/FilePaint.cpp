/*
 * Paints one row of the file list from an entry, the shared column layout and the look of the
 * moment. The order of drawing matters, as later parts cover earlier ones: background, icon with
 * overlay and mark, cursor, texts, underline, and last the frame of a marked entry. A running x
 * moves through the columns, adding the width of each one that is switched on, so rows line up
 * only if they all add the same widths.
 */
#include "zrx/browse/FilePaint.h"

#include <algorithm>

#include "zrx/browse/AttributeColour.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/options/ColorTable.h"

namespace zrx {
namespace {

void FrameRectColour(HDC dc, RECT rect, COLORREF colour)
{
    // FrameRect draws a border one pixel wide with the brush, leaving the inside as it was.
    UniqueBrush brush(::CreateSolidBrush(colour));
    ::FrameRect(dc, &rect, brush.get());
}

void DrawTextIn(HDC dc, const wchar_t* text, int length, int left, int right, const RECT& cell, UINT align)
{
    // A column squeezed to nothing, or an empty text, draws nothing.
    if (right <= left || length == 0)
        return;
    RECT box{left, cell.top, right, cell.bottom};
    ::DrawTextW(dc, text, length, &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace

void PaintFileItem(HDC dc, const RECT& cell, const FileEntry& entry, const ColumnLayout& layout, const ItemLook& look)
{
    ColorTable& colours = AppColors();
    const int h = cell.bottom - cell.top;
    const int left = cell.left;
    // The whole row is painted here: what an earlier paint left (a cut fill, the cursor) goes.
    if (entry.cutMark && look.cutFill) {
        ::FillRect(dc, &cell, colours.FileCutMarkBrush());
    } else if (look.background != CLR_NONE) {
        ::SetDCBrushColor(dc, look.background);
        ::FillRect(dc, &cell, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    }

    // Icon, overlay, mark.
    const int iconY = cell.top + (h - 16) / 2;
    // The entry's own icon wins over the main image. Index 0 is valid in the system list, while 0
    // in the main list means no picture.
    if (entry.ownIcon >= 0 && look.systemImages)
        ::ImageList_Draw(look.systemImages, entry.ownIcon, dc, left, iconY, ILD_TRANSPARENT);
    else if (entry.image > 0 && look.mainImages)
        ::ImageList_Draw(look.mainImages, entry.image, dc, left + 1, iconY, ILD_TRANSPARENT);
    // Drawn after the icon so that it lies on top; the mark below then covers both.
    if (look.overlayIcon)
        ::DrawIconEx(dc, left, iconY, look.overlayIcon, 16, 16, 0, nullptr, DI_NORMAL);
    if (entry.marked && look.mainImages)
        ::ImageList_Draw(look.mainImages, entry.IsLocked() ? kImgMarkLocked : kImgMark, dc, left + 1, iconY,
                         ILD_TRANSPARENT);

    const int gap = layout.gap;
    const int x0 = TextStart(layout, left);
    const int span = entry.IsFolder() ? FolderSpan(layout, entry) : 0;
    // The bottom edge is exclusive and one less than the cell's: a cell from 40 with height 18 is
    // highlighted over rows 40 to 56, leaving row 57 free.
    RECT highlight{x0, cell.top, x0 + HighlightWidth(layout, entry), cell.top + h - 1};
    const COLORREF cursorColour = colours.Color(kColorCursor);

    if (look.selected) {
        if (look.focused) {
            if (entry.IsFolder()) {
                // The cursor fill comes afterwards, so the dots stay visible only where the
                // folder's span reaches beyond the highlight.
                RECT dotted{x0, cell.top, x0 + span + 2, cell.top + h - 2};
                UniquePen pen(::CreatePen(PS_DOT, 1, cursorColour));
                // The old pen and brush are put back before the new pen is destroyed, as GDI must
                // not delete an object still selected. The null brush keeps the inside of the
                // rectangle unpainted.
                HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
                HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
                ::SetBkMode(dc, TRANSPARENT);
                ::Rectangle(dc, dotted.left, dotted.top, dotted.right, dotted.bottom);
                ::SelectObject(dc, oldBrush);
                ::SelectObject(dc, oldPen);
            }
            RECT fill{highlight.left - 1, highlight.top, highlight.right + 2, highlight.bottom};
            ::FillRect(dc, &fill, colours.Brush(kColorCursor));
        } else {
            // Without the focus the cursor is hollow: two nested one-pixel frames make a border
            // two pixels thick. A highlight from 100 to 160 gets an outer frame from 98 to 162 and
            // an inner one from 99 to 161.
            RECT outer{highlight.left - 2, highlight.top, highlight.right + 2, highlight.bottom};
            FrameRectColour(dc, outer, cursorColour);
            RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
            FrameRectColour(dc, inner, cursorColour);
        }
    }

    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, AttributeTextColour(entry.attributes, colours.Color(kColorText)));
    int x = x0;
    // The length is bounded by the buffer, so the count cannot run past its end.
    const int sizeLength = static_cast<int>(wcsnlen(entry.sizeText, kSizeTextMax));
    if (entry.IsFolder()) {
        DrawTextIn(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), x0, x0 + span, cell, DT_LEFT);
        // A folder's name may run across the extension column, so both widths are skipped at once.
        // With a name of 200, an extension of 40 and a gap of 8, files and folders both reach the
        // size column 248 pixels on.
        x += gap + layout.nameWidth + layout.extensionWidth;
        if (layout.columns & COLUMN_SIZE) {
            int right = x + layout.sizeWidth;
            // Right-aligned by the measured width rather than by DT_RIGHT: with the right edge at
            // 438 and a label of 60, the box starts at 378. A width of 0 leaves the box empty and
            // the label undrawn.
            DrawTextIn(dc, entry.sizeText, sizeLength, right - entry.sizeTextWidth, right, cell, DT_LEFT);
            x += layout.sizeWidth + gap;
        }
    } else {
        DrawTextIn(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), x, x + layout.nameWidth, cell, DT_LEFT);
        x += layout.nameWidth;
        if (layout.columns & COLUMN_EXTENSION) {
            // A file without extension still moves x on below, which keeps the later columns in
            // line.
            if (entry.HasExtension())
                DrawTextIn(dc, entry.extension.c_str(), static_cast<int>(entry.extension.size()), x,
                           x + layout.extensionWidth, cell, DT_LEFT);
            x += layout.extensionWidth;
        }
        x += gap;
        if (layout.columns & COLUMN_SIZE) {
            DrawTextIn(dc, entry.sizeText, sizeLength, x, x + layout.sizeWidth, cell, DT_RIGHT);
            x += layout.sizeWidth + gap;
        }
    }

    if (look.underline && look.hot) {
        // With the cell at 40 and an ascent of 13, the line fills pixel row 54 only.
        int y = cell.top + look.ascent + 1;
        RECT line{x0, y, x0 + UnderlineWidth(layout, entry), y + 1};
        ::FillRect(dc, &line, colours.Brush(kColorUnderline));
    }

    if (layout.columns & (COLUMN_DATE | COLUMN_TIME)) {
        // Formatting the time is costly, so it is done once for both columns and not at all when
        // neither is on.
        const TimeRecord time = entry.Time();
        if (layout.columns & COLUMN_DATE) {
            DrawTextIn(dc, time.date, static_cast<int>(wcslen(time.date)), x, x + layout.dateWidth, cell, DT_LEFT);
            x += layout.dateWidth + gap;
        }
        if (layout.columns & COLUMN_TIME) {
            DrawTextIn(dc, time.time, static_cast<int>(wcslen(time.time)), x, x + layout.timeWidth, cell, DT_RIGHT);
            x += layout.timeWidth + gap;
        }
    }
    if (layout.columns & COLUMN_ATTRIBUTES) {
        DrawTextIn(dc, entry.letters.data(), static_cast<int>(wcslen(entry.letters.data())), x,
                   x + layout.attributeWidth, cell, DT_LEFT);
        x += layout.attributeWidth + gap;
    }

    if (entry.marked) {
        // The same rectangle as the outer cursor frame without focus, so on such a row the mark
        // colour replaces the outer ring and the inner one stays in the cursor colour.
        RECT frame{highlight.left - 2, highlight.top, highlight.right + 2, highlight.bottom};
        FrameRectColour(dc, frame, colours.Color(kColorMark));
    }
}

} // namespace zrx
