/*
 * Holds the values of the five status parts in one record and draws the parts from it. The
 * SetStatus calls for values only store and invalidate; the drawing follows when the control asks
 * for a part and DrawStatusPart reads the record. StatusPartText answers from the same record, so
 * it needs no window and no painting. DivideStatusBar has to come before the values are set,
 * because it ends by clearing them. The image lists are fetched through the supplied functions at
 * drawing time.
 */
#include "zrx/core/StatusBar.h"

#include "common/Format.h"
#include "common/Language.h"
#include "common/WinHandles.h"
#include "zrx/core/App.h"
#include "zrx/core/StatusText.h"

#include <algorithm>
#include <commctrl.h>

namespace zrx {
namespace {

// A default-constructed record is the blank line, which is what ClearStatusValues relies on: -1
// hides the gauge and countsSet false hides part 1. Nothing here destroys the icons, so whoever
// sets one must keep it valid until it is replaced or cleared.
struct StatusLine {
    HICON rootIcon = nullptr;
    std::wstring rootText;
    int freePercent = -1;
    bool countsSet = false;
    bool locked = false;
    int folders = 0, files = 0;
    HICON entryIcon = nullptr;
    std::wstring entryText;
    std::optional<DWORD> attributes;
    std::wstring toolText;
    COLORREF toolColour = 0;
};

HWND g_status = nullptr;
StatusLine g_line;
StatusImages g_images;
// English defaults, so the getters have a word to return before LoadStatusWords has run.
std::wstring g_free = L"Free";
std::wstring g_playing = L"Playing...";

void Repaint()
{
    if (g_status)
        ::InvalidateRect(g_status, nullptr, TRUE);
}

// Calling an empty std::function would throw, so a source that was never set counts as having no
// list.
HIMAGELIST Images(const std::function<HIMAGELIST()>& source) { return source ? source() : nullptr; }

// Mixes each colour channel on its own, 0 percent giving `from` and 100 giving `to`. A channel
// going from 240 to 0 at 60 percent becomes 240 - 144 = 96.
COLORREF Blend(COLORREF from, COLORREF to, int percent)
{
    auto mix = [&](int a, int b) { return a + (b - a) * percent / 100; };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)), mix(GetBValue(from), GetBValue(to)));
}

void Fill(HDC dc, RECT rect, COLORREF colour)
{
    UniqueBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rect, brush.get());
}

// Moves rect.left past the drawn text, so that the next piece drawn with the same rectangle
// follows directly.
void Text(HDC dc, RECT& rect, const std::wstring& text, COLORREF colour)
{
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    rect.left += size.cx;
}

void Icon(HDC dc, RECT& rect, HICON icon)
{
    if (icon)
        ::DrawIconEx(dc, rect.left, rect.top + (rect.bottom - rect.top - 16) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
    // The 16-pixel icon and a 2-pixel gap are taken up even without an icon, which keeps the text
    // at the same place.
    rect.left += 18;
}

void Image(HDC dc, RECT& rect, HIMAGELIST list, int index)
{
    if (list)
        ImageList_Draw(list, index, dc, rect.left, rect.top + (rect.bottom - rect.top - 16) / 2, ILD_TRANSPARENT);
    // Unlike Icon, a missing list takes no room, and the text moves left.
    rect.left += list ? 18 : 0;
}

// The rectangle is a copy, so the advancing done by Icon and Text stays within this part.
void DrawRoot(HDC dc, RECT rect)
{
    Icon(dc, rect, g_line.rootIcon);
    if (g_line.freePercent >= 0) {
        // A small gauge split at the free percentage: free part towards magenta, used towards blue.
        int width = std::max(2, App().dialogBaseX / 2);
        RECT gauge{rect.left, rect.top + 2, rect.left + width, rect.bottom - 2};
        COLORREF back = ::GetSysColor(COLOR_BTNFACE);
        int height = gauge.bottom - gauge.top;
        RECT used = gauge, free = gauge;
        // At 25 percent free and a height of 20, the used part takes the upper 15 pixels and the
        // free part the lower 5. The cap at 100 keeps the split from rising above the gauge.
        used.bottom = gauge.top + height * (100 - std::min(g_line.freePercent, 100)) / 100;
        free.top = used.bottom;
        // A COLORREF has blue in its highest colour byte: 0xFF0000 is blue, and the 0x0000FF used
        // for low space below is red.
        Fill(dc, used, Blend(back, 0xFF0000, 60));
        Fill(dc, free, Blend(back, 0xFF00FF, 60));
        rect.left += width + 3;
    }
    // The sign has to be tested first, since FreeSpaceLow is also true for -1 and would turn a
    // text without a percentage red.
    bool low = g_line.freePercent >= 0 && FreeSpaceLow(g_line.freePercent);
    Text(dc, rect, g_line.rootText, low ? 0x0000FF : ::GetSysColor(COLOR_BTNTEXT));
}

void DrawCounts(HDC dc, RECT rect)
{
    if (!g_line.countsSet)
        return;
    HIMAGELIST list = Images(g_images.main);
    COLORREF colour = ::GetSysColor(COLOR_BTNTEXT);
    if (g_line.locked) {
        Image(dc, rect, list, 27);
        Text(dc, rect, kLockedText, colour);
        return;
    }
    Image(dc, rect, list, 25);
    Text(dc, rect, CountText(g_line.folders), colour);
    Image(dc, rect, list, 24);
    Text(dc, rect, CountText(g_line.files), colour);
}

void DrawAttributes(HDC dc, RECT rect)
{
    if (!g_line.attributes)
        return;
    HIMAGELIST list = Images(g_images.attributes);
    for (const AttributeMark& mark : AttributeMarks(*g_line.attributes)) {
        if (list) {
            ImageList_Draw(list, mark.image, dc, rect.left, rect.top + (rect.bottom - rect.top - 16) / 2, ILD_TRANSPARENT);
        } else {
            // Without a list the letter is centred in a cell as wide as the icon, so the marks
            // keep their spacing either way.
            RECT cell{rect.left, rect.top, rect.left + kAttributeMarkWidth, rect.bottom};
            wchar_t letter[2] = {mark.letter, 0};
            ::DrawTextW(dc, letter, 1, &cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        rect.left += kAttributeMarkWidth;
    }
}

} // namespace

HWND CreateStatusBar(HWND main, HINSTANCE instance)
{
    // Created with no size and without WS_VISIBLE, so it still has to be laid out and shown.
    g_status = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | SBARS_SIZEGRIP | WS_CLIPSIBLINGS, 0, 0, 0, 0, main,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance, nullptr);
    if (g_status && App().normalFont)
        ::SendMessageW(g_status, WM_SETFONT, reinterpret_cast<WPARAM>(App().normalFont.get()), FALSE);
    return g_status;
}

HWND StatusBarWindow() { return g_status; }

void DivideStatusBar(HWND status)
{
    if (!status)
        return;
    g_status = status;
    int edges[kStatusPartEdges.size()];
    std::copy(kStatusPartEdges.begin(), kStatusPartEdges.end(), edges);
    ::SendMessageW(status, SB_SETPARTS, kStatusPartEdges.size(), reinterpret_cast<LPARAM>(edges));
    // The text pointer is 0 because an owner-drawn part has no text of its own. The control asks
    // the parent to draw it through WM_DRAWITEM, with the part number as itemID.
    for (WPARAM part = 0; part < kStatusPartEdges.size(); ++part)
        ::SendMessageW(status, SB_SETTEXTW, part | SBT_OWNERDRAW, 0);
    ClearStatusValues();
}

void LoadStatusWords()
{
    g_free = LangText(L"STATUS", L"free", L"Free", 33);
    g_playing = LangText(L"STATUS", L"play", L"Playing...", 33);
}

const std::wstring& StatusFreeWord() { return g_free; }
const std::wstring& StatusPlayingWord() { return g_playing; }

void ClearStatusValues()
{
    g_line = StatusLine{};
    Repaint();
}

void SetStatusRoot(HICON icon, const std::wstring& text, int freePercent)
{
    g_line.rootIcon = icon;
    g_line.rootText = text;
    g_line.freePercent = freePercent;
    Repaint();
}

void SetStatusCounts(int folders, int files)
{
    g_line.countsSet = true;
    // Lets the numbers show again after SetStatusLocked, which would otherwise keep hiding them.
    g_line.locked = false;
    g_line.folders = folders;
    g_line.files = files;
    Repaint();
}

void SetStatusLocked()
{
    g_line.countsSet = true;
    g_line.locked = true;
    Repaint();
}

void SetStatusEntry(HICON icon, const std::wstring& text)
{
    g_line.entryIcon = icon;
    g_line.entryText = text;
    Repaint();
}

void SetStatusAttributes(std::optional<DWORD> attributes)
{
    g_line.attributes = attributes;
    Repaint();
}

void SetStatusTool(const std::wstring& text, COLORREF colour)
{
    g_line.toolText = text;
    g_line.toolColour = colour;
    Repaint();
}

// Has to stay in step with DrawStatusPart, which shows the same values. Icons and the gauge have
// no text here, and a part outside 0 to 4 gives an empty string.
std::wstring StatusPartText(int part)
{
    switch (part) {
    case 0:
        return g_line.rootText;
    case 1:
        if (!g_line.countsSet)
            return {};
        // Three folders and twelve files give "3  12  ", the two trailing spaces of each count
        // included.
        return g_line.locked ? std::wstring(kLockedText) : CountText(g_line.folders) + CountText(g_line.files);
    case 2:
        return g_line.entryText;
    case 3: {
        std::wstring letters;
        if (g_line.attributes)
            for (const AttributeMark& mark : AttributeMarks(*g_line.attributes))
                letters += mark.letter;
        return letters;
    }
    case 4:
        return g_line.toolText;
    }
    return {};
}

void DrawStatusPart(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    ::SetBkMode(dc, TRANSPARENT);
    SelectObjectScope font(dc, App().normalFont ? static_cast<HGDIOBJ>(App().normalFont.get()) : nullptr);
    switch (item.itemID) {
    case 0:
        DrawRoot(dc, rect);
        break;
    case 1:
        DrawCounts(dc, rect);
        break;
    case 2:
        // An entry with text but no icon still starts 18 pixels in, because Icon advances in both
        // cases.
        if (g_line.entryIcon || !g_line.entryText.empty())
            Icon(dc, rect, g_line.entryIcon);
        Text(dc, rect, g_line.entryText, ::GetSysColor(COLOR_BTNTEXT));
        break;
    case 3:
        DrawAttributes(dc, rect);
        break;
    case 4:
        Text(dc, rect, g_line.toolText, g_line.toolColour);
        break;
    }
}

// Does not repaint; new sources take effect when a part is next drawn.
void SetStatusImages(StatusImages images) { g_images = std::move(images); }

} // namespace zrx
