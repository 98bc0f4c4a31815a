// The startup screen as it is drawn, with the pictures of the real program file.
#include "common/WinHandles.h"
#include "zrx/core/StartupScreen.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace zrx {
namespace {

// Larger than the 240 by 120 block of pictures in both directions, so the centring and the white
// around it can be checked.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// Top-down 32-bit pixels (0x00RRGGBB) of a bitmap or a DIB section.
std::vector<DWORD> Pixels(HBITMAP bitmap, int width, int height)
{
    // The result is empty when not every row could be copied, and the caller has to check for
    // that.
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info{};
    // The negative height asks for top-down rows, so pixel (x, y) is at y * width + x.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    WindowDC screen(nullptr);
    if (::GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        pixels.clear();
    // The fourth byte is no part of the colour and may differ between bitmaps, so it is cleared
    // before anything is compared.
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

TEST(StartupScreenGui, PicturesAndMessageLinesArePainted)
{
    // Loaded as data only: its resources can be read, but none of its code runs.
    UniqueModule program(::LoadLibraryExW((test::DistDir() + L"ZRX.exe").c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(program) << "the laid-out ZRX.exe holds the pictures";
    UniqueBitmap top(static_cast<HBITMAP>(::LoadImageW(program.get(), MAKEINTRESOURCEW(306), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    UniqueBitmap bottom(static_cast<HBITMAP>(::LoadImageW(program.get(), MAKEINTRESOURCEW(307), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ASSERT_TRUE(top && bottom);
    const std::vector<DWORD> topPixels = Pixels(top.get(), 240, 60);
    const std::vector<DWORD> bottomPixels = Pixels(bottom.get(), 240, 60);
    ASSERT_FALSE(topPixels.empty() || bottomPixels.empty());

    UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window);
    LoadStartupPictures(program.get());
    // The message list is shared by the whole process, and lines left in it would shift the ones
    // checked below.
    ClearStartupMessages();
    AddStartupMessage(L"Zorix 1.0.0");
    AddStartupMessage(L"Windows 7(6.1) 64bit Build 7601 ");

    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kWidth, -kHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    WindowDC screen(nullptr);
    // The pixels at bits belong to this bitmap, so it must stay alive until the last check has
    // read them.
    UniqueBitmap canvas(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    ASSERT_TRUE(canvas && dc);
    {
        SelectObjectScope select(dc.get(), canvas.get());
        UniqueBrush grey(::CreateSolidBrush(RGB(128, 128, 128)));
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(dc.get(), &all, grey.get());  // what the screen does not paint stays grey
        PaintStartupScreen(window.get(), dc.get());
    }
    ::GdiFlush();
    FreeStartupPictures();
    // Read only after GdiFlush, since GDI may hold back drawing calls and the memory could lack
    // the latest ones.
    const auto* painted = static_cast<const DWORD*>(bits);
    auto at = [&](int x, int y) { return painted[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; };
    ::CreateDirectoryW((test::BuildDir() + L"screenshots").c_str(), nullptr);
    test::SavePixelsToPng(test::BuildDir() + L"screenshots\\startup-screen-inprocess.png",
                          static_cast<const unsigned char*>(bits), kWidth, kHeight);

    // The pictures, centred: the first ends at the vertical centre, the second starts there.
    const int left = (kWidth - 240) / 2;
    int topWrong = 0, bottomWrong = 0;
    // The first picture fills rows 140 to 199 and the second rows 200 to 259, both in columns 180
    // to 419.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x) {
            // Mismatches are added up so that a wrong picture gives one failure and not up to
            // 14400.
            topWrong += at(left + x, kHeight / 2 - 60 + y) != topPixels[y * 240 + x];
            bottomWrong += at(left + x, kHeight / 2 + y) != bottomPixels[y * 240 + x];
        }
    EXPECT_EQ(topWrong, 0);
    EXPECT_EQ(bottomWrong, 0);

    // The rest is white, but for the two message lines at the bottom left, newest lowest.
    auto inked = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 16; x < 16 + kWidth / 2; ++x)
                n += at(x, y) != 0xFFFFFF;
        return n;
    };
    // The lines are 20 rows apart: the newest is looked for in rows 368 to 383, the one before it
    // in rows 348 to 363.
    EXPECT_GT(inked(kHeight - 32, kHeight - 16), 20);  // "Windows 7..."
    EXPECT_GT(inked(kHeight - 52, kHeight - 36), 20);  // "Zorix 1.0.0"
    // Rows 260 to 347, between the lower picture and the upper line, must be empty.
    EXPECT_EQ(inked(kHeight / 2 + 60, kHeight - 52), 0);
    // The corners would still be grey if the white did not reach the edges. The last point lies
    // just left of the second picture.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {left - 1, kHeight / 2}})
        EXPECT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
}

} // namespace
} // namespace zrx
