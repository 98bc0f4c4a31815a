// The drive bar of the running program with fake drives (tests/e2e/fake_drives.sh lays them out
// in a Wine prefix of its own): their buttons with the pictures of their kinds, their volume
// labels, and a removable drive that arrives and leaves.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using zrx::e2e::RemoteTree;
using zrx::e2e::WaitFor;
using zrx::e2e::ZrxProcess;
using zrx::test::TempDir;

const std::string kMissingLibrary = "C:\\zrx-missing-archive\\";

std::wstring FakeDrives()
{
    wchar_t value[1024] = {};
    DWORD n = ::GetEnvironmentVariableW(L"ZRX_FAKE_DRIVES", value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value) + L"\\" : std::wstring();
}

// The 16-pixel pictures of the main image strip, as the image set holds them.
class Strip {
public:
    explicit Strip(const std::wstring& file)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!bitmap)
            return;
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof info, &info);
        m_width = info.bmWidth;
        m_height = info.bmHeight;
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof header.bmiHeader;
        header.bmiHeader.biWidth = m_width;
        header.bmiHeader.biHeight = -m_height;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        HDC dc = ::GetDC(nullptr);
        ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(m_height), m_pixels.data(), &header, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, dc);
        ::DeleteObject(bitmap);
    }
    // 0xRRGGBB of a pixel of picture `index`.
    uint32_t Pixel(int index, int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + index * 16 + x)] & 0xFFFFFF; }
    bool Loaded() const { return !m_pixels.empty(); }

private:
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// How many of the picture's opaque pixels the screen shows at that place (0 to 1).
double PictureMatch(const Strip& strip, int index, POINT at)
{
    HDC screen = ::GetDC(nullptr);
    int opaque = 0, same = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint32_t expected = strip.Pixel(index, x, y);
            if (expected == 0x0000FF)  // blue: transparent
                continue;
            ++opaque;
            COLORREF shown = ::GetPixel(screen, at.x + x, at.y + y);
            uint32_t rgb = (GetRValue(shown) << 16) | (GetGValue(shown) << 8) | GetBValue(shown);
            same += rgb == expected;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return opaque ? double(same) / opaque : 0;
}

class FakeDrivesE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FakeDrives().empty())
            GTEST_SKIP() << "runs only in the fake drives' own prefix (tests/e2e/fake_drives.sh)";
        m_program = zrx::e2e::CopyProgramFolderInto(m_dir / L"program\\");
        ASSERT_FALSE(m_program.empty());
        // A library root whose folder is not there.
        const std::wstring library = m_dir / L"program\\Library\\Root.ini";
        std::string roots = zrx::test::ReadFileBytes(library);
        roots += "\r\n[root05]\r\nname=Archive\r\nicon=0\r\npath=" + kMissingLibrary + "\r\nuse=1\r\n";
        zrx::test::WriteFileBytes(library, roots);
        ASSERT_TRUE(m_zrx.Start(m_program, L"C:\\") && m_zrx.WaitUntilRunning());
    }

    // The bar that holds the drive buttons, and a button of it by its text.
    HWND DriveBar() const
    {
        for (HWND bar : zrx::e2e::FindDescendants(m_zrx.Window(), L"ZRX_DRIVE_BAR"))
            if (::GetDlgItem(bar, 1000 + 2))  // C:
                return bar;
        return nullptr;
    }
    HWND Button(int letter) const { return ::GetDlgItem(DriveBar(), 1000 + letter); }
    HWND RootButton(int index) const
    {
        for (HWND bar : zrx::e2e::FindDescendants(m_zrx.Window(), L"ZRX_DRIVE_BAR"))
            if (HWND button = ::GetDlgItem(bar, 1000 + index))
                return button;
        return nullptr;
    }
    bool Shown(int letter) const
    {
        HWND button = Button(letter);
        return button && ::IsWindowVisible(button);
    }
    std::wstring RootItemText() const
    {
        RemoteTree tree(m_zrx.Process(), zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
        return tree.Get(tree.Root()).text;
    }
    // Clicks a button and waits for its root in the tree.
    bool SelectRoot(int letter, const std::wstring& rootText)
    {
        ::SendMessageW(Button(letter), BM_CLICK, 0, 0);
        return WaitFor([&] { return RootItemText() == rootText; });
    }
    void SendVolumeChange(WPARAM event, int letter)
    {
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        volume.dbcv_unitmask = 1u << letter;
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(m_zrx.Window(), WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume), SMTO_NORMAL,
                              20000, &result);
    }

    TempDir m_dir{L"drives"};
    std::wstring m_program;
    ZrxProcess m_zrx;
};

constexpr int kF = 5, kN = 13, kR = 17, kU = 20;
constexpr int kArchive = 26 + 4;  // the fifth library root

TEST_F(FakeDrivesE2E, TheDriveBarShowsEachDriveWithThePictureOfItsKindAndItsLabel)
{
    ASSERT_TRUE(WaitFor([&] { return DriveBar() && Shown(kF) && Shown(kN) && Shown(kR); }));
    EXPECT_EQ(zrx::e2e::WindowText(Button(kF)), L"F:");
    EXPECT_FALSE(Shown(kU));  // its folder is not there: not ready, and not shown
    Strip strip(zrx::test::DistDir() + L"ImageSet\\Default\\ImageList\\image.bmp");
    ASSERT_TRUE(strip.Loaded());
    const struct {
        int letter;
        int picture;  // removable 2, network 4, optical 5
    } kinds[] = {{kF, 2}, {kN, 4}, {kR, 5}};
    for (const auto& k : kinds) {
        // The drive's own picture is the one the button shows best, and shows well (asked until
        // the button is painted).
        int best = 0;
        double bestMatch = 0;
        bool shows = WaitFor([&] {
            RECT rect{};
            ::GetWindowRect(Button(k.letter), &rect);
            POINT icon{rect.left + 4, rect.top + (rect.bottom - rect.top - 16) / 2};
            best = 0;
            bestMatch = 0;
            for (int picture : {1, 2, 3, 4, 5, 6, 9, 10}) {
                double match = PictureMatch(strip, picture, icon);
                if (match > bestMatch) {
                    bestMatch = match;
                    best = picture;
                }
            }
            return best == k.picture && bestMatch > 0.75;
        }, 5000);
        EXPECT_TRUE(shows) << "drive " << char('A' + k.letter) << " looks like picture " << best << " (" << bestMatch << ")";
    }
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"drive-bar"));
    EXPECT_TRUE(SelectRoot(kF, L"F: (FLOPPYVOL)")) << zrx::test::Narrow(RootItemText());
    EXPECT_TRUE(SelectRoot(kR, L"R: (DISCVOL)")) << zrx::test::Narrow(RootItemText());
    EXPECT_TRUE(SelectRoot(kN, L"N: (NETVOL)")) << zrx::test::Narrow(RootItemText());
    RemoteTree tree(m_zrx.Process(), zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
    EXPECT_TRUE(WaitFor([&] { return tree.Find(tree.Root(), L"shared") != nullptr; }));
    EXPECT_TRUE(m_zrx.Close());
}

TEST_F(FakeDrivesE2E, ALibraryFolderThatIsMissingIsNamedOnTheStartupScreen)
{
    // The lines are kept once the startup screen is gone.
    const std::wstring line = L"C:\\zrx-missing-archive\\   Access Error";
    zrx::test::UiState state;
    EXPECT_TRUE(WaitFor([&] {
        state = m_zrx.QueryUiState();
        return std::find(state.startup.begin(), state.startup.end(), line) != state.startup.end();
    })) << zrx::test::Narrow(state.raw);
    // Not ready, and still shown: LIBRARY's showactive is on by default.
    HWND archive = RootButton(kArchive);
    ASSERT_TRUE(archive);
    EXPECT_EQ(zrx::e2e::WindowText(archive), L"Archive");
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(archive) != FALSE; }));
    EXPECT_TRUE(m_zrx.Close());
}

TEST_F(FakeDrivesE2E, AStickThatArrivesGetsItsButtonAndOneThatLeavesIsNotReady)
{
    ASSERT_TRUE(WaitFor([&] { return DriveBar() && Shown(kF); }));
    EXPECT_FALSE(Shown(kU));
    const std::wstring stick = FakeDrives() + L"stick";
    ASSERT_TRUE(::CreateDirectoryW(stick.c_str(), nullptr));
    zrx::test::WriteFileBytes(stick + L"\\.windows-label", "STICK\n");
    ::CreateDirectoryW((stick + L"\\photos").c_str(), nullptr);
    SendVolumeChange(DBT_DEVICEARRIVAL, kU);
    ASSERT_TRUE(WaitFor([&] { return Shown(kU); }));
    // Its root opens with what it holds (Wine may keep the label it read before the stick came).
    ::SendMessageW(Button(kU), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return RootItemText().rfind(L"U: (", 0) == 0; })) << zrx::test::Narrow(RootItemText());
    RemoteTree tree(m_zrx.Process(), zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
    EXPECT_TRUE(WaitFor([&] { return tree.Find(tree.Root(), L"photos") != nullptr; }));
    HWND pathBox = zrx::e2e::FindDescendant(m_zrx.Window(), L"ComboBox");
    EXPECT_TRUE(WaitFor([&] { return zrx::e2e::WindowText(pathBox) == L"U:\\"; }))  // the root is open
        << pathBox << " [" << zrx::test::Narrow(zrx::e2e::WindowText(pathBox)) << "] " << zrx::test::Narrow(RootItemText());
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"drive-bar-arrival"));

    // Pulled out while it is the current root: the system drive's root takes over, and the
    // stick's button goes (not ready, and DRIVE's showactive is off).
    zrx::test::RemoveTree(stick + L"\\");
    SendVolumeChange(DBT_DEVICEREMOVECOMPLETE, kU);
    EXPECT_TRUE(WaitFor([&] { return !Shown(kU); }));
    EXPECT_TRUE(WaitFor([&] { return RootItemText().rfind(L"C: (", 0) == 0; })) << zrx::test::Narrow(RootItemText());
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"drive-bar-removal"));
    EXPECT_TRUE(m_zrx.Close());
}

} // namespace
