/*
 * Saves the placement of a real window to an ini file and reads the values back, including what a
 * registered band writer added to the same file.
 */
#include <gtest/gtest.h>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/Settings.h"

using zrx::test::TempDir;

namespace {

TEST(SettingsGui, SaveWindowPlacementWritesRectangleSplittersAndBands)
{
    TempDir dir(L"settings");
    const std::wstring file = dir / L"App1.ini";
    zrx::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"placement", WS_POPUP, 40, 30, 500, 400, nullptr,
                                               nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window);

    int bandCalls = 0;
    zrx::ClearBandWriters();
    // The lambda holds references to locals of this test, so the writers are cleared again before
    // it returns.
    zrx::AddBandWriter([&](HWND w, const std::wstring& target) {
        ++bandCalls;
        EXPECT_EQ(w, window.get());
        // Bands come after the placement, into the same file.
        EXPECT_EQ(zrx::IniReadString(target, L"WINDOW", L"scaler", L"", 31), L"150");
        zrx::IniWriteString(target, L"REBAR", L"band00", L"drive,1,100,0");
    });
    zrx::SaveWindowPlacement(window.get(), file, 250, 150);
    zrx::ClearBandWriters();

    EXPECT_EQ(bandCalls, 1);
    // The empty global path leaves no second file to fall back on, so these values can only come
    // from the file just saved.
    EXPECT_EQ(zrx::ReadWindowValue(file, L"", L"x"), 40);
    EXPECT_EQ(zrx::ReadWindowValue(file, L"", L"y"), 30);
    EXPECT_EQ(zrx::ReadWindowValue(file, L"", L"xsize"), 500);
    EXPECT_EQ(zrx::ReadWindowValue(file, L"", L"ysize"), 400);
    EXPECT_EQ(zrx::ReadWindowValue(file, L"", L"separator"), 250);
    EXPECT_EQ(zrx::IniReadString(file, L"REBAR", L"band00", L"", 256), L"drive,1,100,0");
}

} // namespace
