/*
 * Keeps the text lines and two bitmaps shown while the program starts, and paints them into a
 * window. Each added or changed line forces a repaint of the main window and pumps messages, so
 * the screen stays current while startup work holds the thread. Painting reads only the shared
 * list and pictures, and a picture that is not loaded is left out. Freeing the pictures also
 * empties the list, so that call belongs after the last startup message.
 */
#include "zrx/core/StartupScreen.h"

#include <algorithm>
#include <optional>

#include "common/WinHandles.h"
#include "zrx/core/App.h"
#include "zrx/core/UiStateQuery.h"

namespace zrx {
namespace {

std::vector<std::wstring> g_messages;
std::vector<std::wstring> g_shownMessages;  // kept past the startup screen only for a test driver
UniqueBitmap g_pictures[2];

constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 60;

// UpdateWindow has the window paint at once instead of waiting for the queue. The pumping runs
// message handlers inside the caller's call, and the 100 ms are spent even when there is no main
// window.
void RepaintAndPause()
{
    if (HWND window = App().mainWindow) {
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
    }
    PumpMessages();
    ::Sleep(100);
}

void DrawPicture(HDC dc, HBITMAP picture, int left, int top)
{
    if (!picture)
        return;
    UniqueMemoryDC source(::CreateCompatibleDC(dc));
    if (!source)
        return;
    // Declared after the memory DC, so it is destroyed first, while that DC still exists.
    SelectObjectScope select(source.get(), picture);
    ::BitBlt(dc, left, top, kPictureWidth, kPictureHeight, source.get(), 0, 0, SRCCOPY);
}

} // namespace

const std::vector<std::wstring>& StartupMessages() { return g_messages; }
const std::vector<std::wstring>& ShownStartupMessages() { return g_shownMessages; }
void ClearStartupMessages() { g_messages.clear(); }

size_t AddStartupMessage(const std::wstring& text)
{
    // Taken before the append, so a full list gives 26, an index that SetStartupMessage ignores.
    size_t index = g_messages.size();
    if (index < kStartupMessageLines)
        g_messages.push_back(text.substr(0, kStartupMessageChars));
    RepaintAndPause();
    return index;
}

void SetStartupMessage(size_t index, const std::wstring& text)
{
    if (index < kStartupMessageLines && index < g_messages.size())
        g_messages[index] = text.substr(0, kStartupMessageChars);
    RepaintAndPause();
}

void LoadStartupPictures(HINSTANCE instance)
{
    g_pictures[0].reset(static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(306), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    g_pictures[1].reset(static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(307), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void FreeStartupPictures()
{
    g_pictures[0].reset();
    g_pictures[1].reset();
    // The copy must come before the clear. An empty list is not copied, so a second call leaves
    // the lines kept by the first.
    if (UiStateQueryEnabled() && !g_messages.empty())
        g_shownMessages = g_messages;
    g_messages.clear();
    g_messages.shrink_to_fit();
}

void PaintStartupScreen(HWND window, HDC dc)
{
    std::optional<WindowDC> own;
    if (!dc) {
        own.emplace(window);
        dc = own->get();
    }
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(window, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    // The pictures are stacked and meet at the middle: in an 800 by 600 client area both start at
    // x 280, with tops at 240 and 300.
    int left = (width - kPictureWidth) / 2;
    DrawPicture(dc, g_pictures[0].get(), left, height / 2 - kPictureHeight);
    DrawPicture(dc, g_pictures[1].get(), left, height / 2);

    HFONT font = App().normalFont ? App().normalFont.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    SelectObjectScope select(dc, font);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, RGB(0, 0, 0));
    // Bottom-up: the newest line at the bottom, each earlier one 20 pixels higher.
    int top = height - 32;
    // With a height of 600 the newest line starts at 568 and the one before at 548; a full list of
    // 26 reaches up to 68.
    for (auto line = g_messages.rbegin(); line != g_messages.rend(); ++line, top -= 20) {
        RECT box{16, top, 16 + width / 2, top + 16};
        ::DrawTextW(dc, line->c_str(), static_cast<int>(line->size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}


} // namespace zrx
