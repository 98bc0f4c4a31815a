#include "zrx/core/NewWindow.h"

#include "testkit/TestKit.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

struct Launch {
    std::wstring program, parameters;
};

class NewWindowTest : public testing::Test {
protected:
    NewWindowEnvironment Env()
    {
        NewWindowEnvironment env;
        env.nextInstance = [] { return 3; };
        env.settingsFile = [this](int n) { return dir / (L"App" + std::to_wstring(n) + L".ini"); };
        // Writes x and separator but no y. The saved x of 111 must then give way to 40, the
        // separator of 250 must survive, and y can only come from the given point.
        env.savePlacement = [this](HWND, const std::wstring& file) {
            ++saves;
            ::WritePrivateProfileStringW(L"WINDOW", L"x", L"111", file.c_str());
            ::WritePrivateProfileStringW(L"WINDOW", L"separator", L"250", file.c_str());
        };
        env.launch = [this](const std::wstring& program, const std::wstring& parameters) {
            launches.push_back({program, parameters});
            return true;
        };
        return env;
    }
    // A missing key reads as empty text, so it fails the comparison.
    std::wstring Read(const wchar_t* key)
    {
        wchar_t buffer[64] = {};
        ::GetPrivateProfileStringW(L"WINDOW", key, L"", buffer, 64, (dir / L"App3.ini").c_str());
        return buffer;
    }
    test::TempDir dir{L"newwindow"};
    int saves = 0;
    std::vector<Launch> launches;
};

TEST_F(NewWindowTest, MissingSettingsFileIsWrittenWithTheGivenPosition)
{
    EXPECT_TRUE(OpenInNewWindow(nullptr, L"D:\\data\\", POINT{40, -20}, Env()));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Read(L"x"), L"40");
    EXPECT_EQ(Read(L"y"), L"-20");
    EXPECT_EQ(Read(L"separator"), L"250");
    // Created with a byte-order mark so the profile routines keep it Unicode.
    EXPECT_EQ(test::ReadFileBytes(dir / L"App3.ini").substr(0, 2), std::string("\xFF\xFE"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].parameters, L"\"D:\\data\\\"");
}

TEST_F(NewWindowTest, ExistingSettingsFileIsLeftAsItIs)
{
    ASSERT_TRUE(test::WriteFileBytes(dir / L"App3.ini", std::string("[WINDOW]\r\nx=5\r\n")));
    EXPECT_TRUE(OpenInNewWindow(nullptr, L"C:\\", POINT{40, 60}, Env()));
    EXPECT_EQ(saves, 0);
    // Comparing bytes also catches a rewrite that keeps x=5 but changes the encoding. The point's
    // 40 and 60 must not appear.
    EXPECT_EQ(test::ReadFileBytes(dir / L"App3.ini"), "[WINDOW]\r\nx=5\r\n");
    EXPECT_EQ(launches.size(), 1u);
}

} // namespace
} // namespace zrx
