// Shows the default image set in a window painted with the program's colour table: the main
// image strip, the other strips, icons, cursors and bitmaps, and a mock file list in the
// table's colours. Saved as screenshots for the default colours and for the Night set.
#include <gtest/gtest.h>

#include "common/Format.h"
#include "testkit/TestKit.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/options/ColorSets.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Fonts.h"

namespace {

using namespace zrx;

// A picture is drawn 32 pixels wide, which leaves a gap of 2. Labels stand to the left of kLeft.
constexpr int kCell = 34;
constexpr int kLeft = 110;

void FillRect(HDC dc, int x, int y, int w, int h, HBRUSH brush)
{
    RECT r{x, y, x + w, y + h};
    ::FillRect(dc, &r, brush);
}

// One 16-pixel image drawn twice as large on the list background.
void DrawImage2x(HDC dc, HIMAGELIST list, int index, int x, int y)
{
    UniqueMemoryDC mem(::CreateCompatibleDC(dc));
    // Made from dc and not from mem, because a new memory DC holds a one-pixel monochrome bitmap
    // and a compatible one would have no colours. The selection is declared last, so it ends
    // before the bitmap and the DC are destroyed.
    UniqueBitmap bitmap(::CreateCompatibleBitmap(dc, 16, 16));
    SelectObjectScope select(mem.get(), bitmap.get());
    FillRect(mem.get(), 0, 0, 16, 16, AppColors().Brush(kColorListBack));
    ::ImageList_Draw(list, index, mem.get(), 0, 0, ILD_NORMAL);
    ::StretchBlt(dc, x, y, 32, 32, mem.get(), 0, 0, 16, 16, SRCCOPY);
}

void Text(HDC dc, int x, int y, const std::wstring& text)
{
    ::TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Draws a labelled strip with the number of each image under it and returns the y for whatever
// follows. From y = 8, 31 images at 16 per row take 2 rows of 46 pixels, so the result is 8 + 92 +
// 4 = 104. A null list counts as empty and moves y by 4.
int DrawStrip(HDC dc, const wchar_t* label, HIMAGELIST list, int y, int perRow = 24)
{
    Text(dc, 8, y + 8, label);
    int count = list ? ::ImageList_GetImageCount(list) : 0;
    for (int i = 0; i < count; ++i) {
        int x = kLeft + (i % perRow) * kCell;
        int row = y + (i / perRow) * (kCell + 12);
        DrawImage2x(dc, list, i, x, row);
        SelectObjectScope font(dc, AppFonts().DialogFont());
        Text(dc, x + 10, row + 32, Format(L"%d", i));
    }
    return y + ((count + perRow - 1) / perRow) * (kCell + 12) + 4;
}

struct Montage {
    UniqueImageList command, mode, path;
};
// The window procedure gets no pointer to the fixture, so Paint finds the strips here. Paint does
// not test it for null: it must be set before the window is shown and stay set until the window is
// gone.
Montage* g_montage = nullptr;

void Paint(HWND window, HDC dc)
{
    RECT client;
    ::GetClientRect(window, &client);
    ColorTable& colors = AppColors();
    ::FillRect(dc, &client, colors.Brush(kColorListBack));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colors.Color(kColorText));
    SelectObjectScope font(dc, AppFonts().FileFont());
    ImageLists& lists = AppImageLists();
    int y = 8;
    // ShowAndSave works out a pixel position from this start at y = 8 and 16 images per row, so
    // the two must change together.
    y = DrawStrip(dc, L"image.bmp", lists.main.get(), y, 16);
    y = DrawStrip(dc, L"command.bmp", g_montage->command.get(), y);
    int x0 = kLeft;
    Text(dc, 8, y + 8, L"mode, path");
    for (auto [list, count] : {std::pair{g_montage->mode.get(), 8}, std::pair{g_montage->path.get(), 4}}) {
        for (int i = 0; i < count; ++i, x0 += kCell)
            DrawImage2x(dc, list, i, x0, y);
        x0 += 12;
    }
    y += kCell + 6;
    y = DrawStrip(dc, L"led.bmp", lists.led.get(), y);
    y = DrawStrip(dc, L"attribute.bmp", lists.attribute.get(), y);
    y = DrawStrip(dc, L"tool.bmp", lists.tool.get(), y);

    // Icons at 32 pixels, cursors, bitmaps.
    ImageSet& set = AppImageSet();
    Text(dc, 8, y + 8, L"Icon, Cursor");
    int x = kLeft;
    for (uint32_t n = 1; n <= 16; ++n, x += 36)
        ::DrawIconEx(dc, x, y, set.Icon(kImageIcon | n, 32, 32), 32, 32, 0, nullptr, DI_NORMAL);
    for (uint32_t n = 1; n <= 4; ++n, x += 36)
        ::DrawIconEx(dc, x, y, set.Cursor(kImageCursor | n), 32, 32, 0, nullptr, DI_NORMAL);
    y += 40;
    Text(dc, 8, y + 8, L"Bitmap");
    x = kLeft;
    for (uint32_t n = 1; n <= 3; ++n) {
        // The bitmap belongs to the image set and is not deleted here. The selection ends with
        // each turn of the loop, so the bitmap is free for another DC at the next paint.
        HBITMAP bitmap = set.Bitmap(kImageBitmap | n);
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof info, &info);
        UniqueMemoryDC mem(::CreateCompatibleDC(dc));
        SelectObjectScope select(mem.get(), bitmap);
        ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem.get(), 0, 0, SRCCOPY);
        x += info.bmWidth + 8;
    }

    // A mock file list: the folder tree and file list backgrounds, cursor, mark, cut marks,
    // attribute colours and the table's swatches.
    int right = 930;
    // The column starts at 930, right of the widest strip row on the left: 24 images end at 110 +
    // 24 * 34 = 926. Backgrounds come first because later drawing covers them.
    FillRect(dc, right, 8, 300, 300, colors.Brush(kColorTreeBack));
    FillRect(dc, right + 8, 40, 284, 20, colors.Brush(kColorTreeFocusBack));
    const struct { const wchar_t* name; int image; int color; bool cursor, mark, cut; } rows[] = {
        {L"Documents", kImgFolder, kColorText, false, false, false},
        {L"Shared", kImgSharedFolder, kColorText, true, false, false},
        {L"Locked", kImgLockedFolder, kColorText, false, true, false},
        {L"system.sys", kImgFile, kColorSystem, false, false, false},
        {L"readonly.txt", kImgFile, kColorReadOnly, false, false, true},
        {L"hidden.txt", kImgFile, kColorHidden, false, true, false},
    };
    int ry = 12;
    for (const auto& row : rows) {
        // The order decides what stays visible: cut mark, picture, mark picture over it, then text
        // and outlines.
        if (row.cut)
            FillRect(dc, right + 8, ry, 284, 20, colors.FileCutMarkBrush());
        ::ImageList_Draw(lists.main.get(), row.image, dc, right + 12, ry + 2, ILD_TRANSPARENT);
        if (row.mark)
            ::ImageList_Draw(lists.main.get(), kImgMark, dc, right + 12, ry + 2, ILD_TRANSPARENT);
        ::SetTextColor(dc, colors.Color(row.color));
        Text(dc, right + 34, ry + 2, row.name);
        if (row.cursor) {
            SelectObjectScope pen(dc, colors.Pen(kColorCursor));
            // Rectangle fills its inside with the current brush, so an empty brush keeps the
            // picture and text visible.
            SelectObjectScope brush(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, right + 8, ry, right + 292, ry + 20);
        }
        if (row.mark) {
            SelectObjectScope pen(dc, colors.Pen(kColorMark));
            SelectObjectScope brush(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, right + 30, ry + 1, right + 200, ry + 19);
        }
        ry += 24;
    }
    SelectObjectScope underline(dc, colors.Pen(kColorUnderline));
    ::MoveToEx(dc, right + 34, ry - 4, nullptr);
    ::LineTo(dc, right + 120, ry - 4);
    for (int i = 0; i < kColorCount; ++i) {
        // Six swatches per row: colour 7 lands in the second column of the second row, at x = 978
        // and y = 378.
        int sx = right + (i % 6) * 48;
        int sy = 330 + (i / 6) * 48;
        FillRect(dc, sx, sy, 40, 30, colors.Brush(i));
        ::SetTextColor(dc, colors.Color(kColorText));
        Text(dc, sx + 2, sy + 31, Format(L"%02d", i));
    }
    FillRect(dc, right, 480, 140, 30, colors.FolderCutMarkBrush());
    FillRect(dc, right + 150, 480, 140, 30, colors.FileCutMarkBrush());
    FillRect(dc, right, 520, 290, 40, colors.Brush(kColorDialogBack));
    FillRect(dc, right + 10, 530, 120, 20, colors.Brush(kColorSelectBack));
    ::SetTextColor(dc, RGB(255, 255, 255));
    Text(dc, right + 14, 532, L"Selected");
    FillRect(dc, right + 140, 530, 100, 20, colors.Brush(kColorSizeBar));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        Paint(window, dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    // Paint fills the whole client area itself, so erasing is reported as done, which avoids
    // flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Handles messages for about the given time, so that the window is painted before its pixels are
// read.
void Pump(int milliseconds)
{
    DWORD end = ::GetTickCount() + milliseconds;
    while (::GetTickCount() < end) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

class ImageStripWindow : public testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body but still call TearDown. The set
    // must be loaded before the strips are taken from AppImageSet.
    void SetUp() override
    {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
        LoadFurtherImageLists();
        m_montage.command = AppImageSet().LoadStrip(kStripCommand);
        m_montage.mode = AppImageSet().LoadStrip(kStripMode);
        m_montage.path = AppImageSet().LoadStrip(kStripPath);
        g_montage = &m_montage;
        LOGFONTW base{};
        ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof base, &base, 0);
        LoadFonts(m_dir / L"ZRX.ini", base, FontChoice{});
    }
    // The colours, fonts and image lists are shared by the whole process, so they are released
    // before the next test.
    void TearDown() override
    {
        g_montage = nullptr;
        FreeImageSet();
        AppColors().ReleaseObjects();
        AppFonts().Release();
    }

    // Shows the window, checks what it painted and saves the screen.
    void ShowAndSave(const wchar_t* name)
    {
        // The second test finds the class already registered, so its RegisterClassW fails and the
        // first registration serves both windows.
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZRX_TEST_IMAGESTRIP";
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        ::RegisterClassW(&wc);
        // A popup window has no frame, so its client area is the full 1260 x 620 and the drawing
        // coordinates match those read back below.
        UniqueWindow window(::CreateWindowExW(0, wc.lpszClassName, L"Image set", WS_POPUP | WS_VISIBLE, 0, 0, 1260, 620,
                                              nullptr, nullptr, wc.hInstance, nullptr));
        ASSERT_TRUE(window);
        ::UpdateWindow(window.get());
        Pump(400);

        WindowDC dc(window.get());
        // The list background where nothing is drawn, and the folder picture (yellow body) of
        // image 25 in the first row of the strip, drawn twice as large.
        EXPECT_EQ(::GetPixel(dc.get(), 1250, 610), AppColors().Color(kColorListBack));
        // With 16 per row, image 25 is in column 9 of the second row: fx = 110 + 9 * 34 + 16 = 432
        // and fy = 8 + 46 + 20 = 74.
        int fx = kLeft + (kImgFolder % 16) * kCell + 16;
        int fy = 8 + (kImgFolder / 16) * (kCell + 12) + 20;
        COLORREF folder = ::GetPixel(dc.get(), fx, fy);
        EXPECT_GT(GetRValue(folder), 200) << std::hex << folder;
        EXPECT_LT(GetBValue(folder), 120) << std::hex << folder;
        EXPECT_TRUE(test::SaveScreenshot(name));
    }

    test::TempDir m_dir{L"strip"};
    Montage m_montage;
};

TEST_F(ImageStripWindow, DefaultColours)
{
    AppColors().Apply(DefaultColorRecord());
    ShowAndSave(L"image_set_default_colours");
}

TEST_F(ImageStripWindow, NightColourSet)
{
    std::wstring global = m_dir / L"ZRX.ini";
    ::WritePrivateProfileStringW(L"COLOR", L"colorset", L"Night", global.c_str());
    // The ini file names the set and the folder supplies it; the returned name and the colour
    // below show that Night is in effect.
    EXPECT_EQ(LoadColors(global, test::DistDir() + L"ColorSet\\"), L"Night");
    EXPECT_EQ(AppColors().Color(kColorListBack), RGB(24, 26, 31));
    ShowAndSave(L"image_set_night_colours");
}

} // namespace
