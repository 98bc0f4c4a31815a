// The status line as it is drawn: its parts printed into a bitmap and read pixel by pixel.
#include "common/WinHandles.h"
#include "zrx/core/StatusBar.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <map>
#include <vector>

namespace zrx {
namespace {

LRESULT CALLBACK StatusHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM && wParam == kStatusBarId) {
        DrawStatusPart(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Image i of the test lists is a plain square in a colour of its own.
COLORREF ImageColour(int index) { return RGB(10 + index * 8, 250 - index * 8, (index * 53) % 256); }

HIMAGELIST SolidImageList(int count)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, count, 0);
    WindowDC screen(nullptr);
    for (int i = 0; i < count; ++i) {
        UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), 16, 16));
        UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
        {
            SelectObjectScope select(dc.get(), bitmap.get());
            UniqueBrush brush(::CreateSolidBrush(ImageColour(i)));
            RECT all{0, 0, 16, 16};
            ::FillRect(dc.get(), &all, brush.get());
        }
        ImageList_Add(list, bitmap.get(), nullptr);
    }
    return list;
}

// The status bar printed into a 32-bit top-down bitmap.
struct Printed {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB
    COLORREF At(int x, int y) const
    {
        DWORD p = pixels[static_cast<size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels inside a rectangle that pass `test`, and the leftmost column that has one.
    template <typename Test>
    int CountIf(const RECT& r, Test test, int* left = nullptr) const
    {
        int n = 0;
        if (left)
            *left = -1;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (test(At(x, y))) {
                    if (left && *left < 0)
                        *left = x;
                    ++n;
                }
        return n;
    }
    int Count(const RECT& r, COLORREF colour, int* left = nullptr) const
    {
        return CountIf(r, [colour](COLORREF c) { return c == colour; }, left);
    }
};

// Text is drawn smoothed: its pixels are near the text colour, seldom exactly it.
bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }
bool Red(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110; }

Printed Print(HWND status)
{
    RECT client{};
    ::GetClientRect(status, &client);
    Printed out;
    out.width = client.right;
    out.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, out.width, -out.height, 1, 32, BI_RGB};
    void* bits = nullptr;
    WindowDC screen(nullptr);
    UniqueBitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    if (!bitmap || !dc)
        return out;
    SelectObjectScope select(dc.get(), bitmap.get());
    ::SendMessageW(status, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    const auto* bgrx = static_cast<const DWORD*>(bits);
    out.pixels.assign(bgrx, bgrx + out.width * out.height);
    return out;
}

TEST(StatusBarGui, DrawnPartsShowTheirImagesAndTexts)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = StatusHost;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZRX_TEST_STATUS_HOST";
    ::RegisterClassW(&wc);
    // Visible, or the status bar prints nothing.
    UniqueWindow host(::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 1300, 100, nullptr,
                                        nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(host);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    HWND status = CreateStatusBar(host.get(), wc.hInstance);
    ASSERT_NE(status, nullptr);
    DivideStatusBar(status);
    ::MoveWindow(status, 0, 70, 1300, 30, FALSE);
    ::ShowWindow(status, SW_SHOWNA);

    HIMAGELIST main = SolidImageList(28);
    HIMAGELIST attributes = SolidImageList(12);
    SetStatusImages({[main] { return main; }, [attributes] { return attributes; }});
    SetStatusCounts(3, 12);
    SetStatusAttributes(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);  // R and A
    const COLORREF toolColour = RGB(255, 0, 0);
    SetStatusTool(L"Playing... track 01", toolColour);

    Printed printed = Print(status);
    ASSERT_FALSE(printed.pixels.empty()) << "the status bar could not be printed";
    ::CreateDirectoryW((test::BuildDir() + L"screenshots").c_str(), nullptr);
    test::SavePixelsToPng(test::BuildDir() + L"screenshots\\status-line.png",
                          reinterpret_cast<const unsigned char*>(printed.pixels.data()), printed.width, printed.height);
    auto part = [&](int index) {
        RECT r{};
        ::SendMessageW(status, SB_GETRECT, index, reinterpret_cast<LPARAM>(&r));
        return r;
    };

    // Part 3: one 16-pixel icon per letter, R (image 2) first, then A (image 4); nothing else.
    RECT attributePart = part(3);
    int rLeft = -1, aLeft = -1;
    EXPECT_EQ(printed.Count(attributePart, ImageColour(2), &rLeft), 256);
    EXPECT_EQ(printed.Count(attributePart, ImageColour(4), &aLeft), 256);
    EXPECT_EQ(aLeft - rLeft, 16);
    for (int other : {1, 3, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(printed.Count(attributePart, ImageColour(other)), 0) << "image " << other;

    // Part 1: the folder image, the folder count, the file image, the file count, in that order.
    RECT countPart = part(1);
    int folderLeft = -1, fileLeft = -1;
    EXPECT_EQ(printed.Count(countPart, ImageColour(25), &folderLeft), 256);
    EXPECT_EQ(printed.Count(countPart, ImageColour(24), &fileLeft), 256);
    EXPECT_GT(fileLeft, folderLeft + 16);
    // The counts in the text colour (black by default) between and after the images.
    RECT folderCount{folderLeft + 16, countPart.top, fileLeft, countPart.bottom};
    RECT fileCount{fileLeft + 16, countPart.top, countPart.right, countPart.bottom};
    EXPECT_GT(printed.CountIf(folderCount, Dark), 5);
    EXPECT_GT(printed.CountIf(fileCount, Dark), 10);

    // Part 4: the tool's text in the tool's colour.
    EXPECT_GT(printed.CountIf(part(4), Red), 20);
    // Part 2 shows nothing while no entry is selected: no ink beyond its frame.
    RECT entryPart = part(2);
    ::InflateRect(&entryPart, -3, -3);
    EXPECT_EQ(printed.CountIf(entryPart, Dark), 0);

    SetStatusImages({});
    ClearStatusValues();
    ImageList_Destroy(main);
    ImageList_Destroy(attributes);
}

} // namespace
} // namespace zrx
