/*
 * Creates real but invisible dialog windows, translates them and reads the texts back from the
 * controls. A section passed by the caller is matched to controls by id, and the COMMON section of
 * the selected language file supplies the OK and Cancel texts it lacks. That selection is
 * process-wide state, which the fixture releases after each test.
 */
#include <gtest/gtest.h>

#include "common/Language.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

using zrx::test::TempDir;

namespace {

// A dialog window with OK, Cancel and three labelled controls, made in this process.
struct SmallDialog {
    zrx::UniqueWindow window;

    SmallDialog()
    {
        // #32770 is the system's dialog class, so no template is needed. Without WS_VISIBLE the
        // window never appears on screen.
        window.reset(::CreateWindowExW(0, L"#32770", L"Original", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr,
                                       nullptr, ::GetModuleHandleW(nullptr), nullptr));
        // 101 is the beginning of 1010 and 1011, which shows up a key matched by only part of its
        // digits.
        const std::pair<int, const wchar_t*> controls[] = {
            {IDOK, L"OK"}, {IDCANCEL, L"Cancel"}, {1010, L"Label 1010"}, {1011, L"Label 1011"}, {101, L"Label 101"}};
        int top = 0;
        // For a child window the menu argument carries the control id, which GetDlgItem looks up
        // later. The children are destroyed along with the dialog, so their handles are not kept.
        for (const auto& [id, text] : controls) {
            ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE, 0, top, 100, 20, window.get(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
            top += 24;
        }
    }
    std::wstring Text(int id = 0) const
    {
        // Id 0 stands for the dialog itself, whose window text is its caption.
        HWND control = id ? ::GetDlgItem(window.get(), id) : window.get();
        wchar_t text[256] = {};
        ::GetWindowTextW(control, text, 256);
        return text;
    }
};

struct TranslateDialogTest : ::testing::Test {
    void TearDown() override { zrx::ReleaseLanguage(); }
};

TEST_F(TranslateDialogTest, NumericKeyChangesOnlyThatControl)
{
    SmallDialog dialog;
    ASSERT_TRUE(dialog.window);
    zrx::LangTable section;
    // A numeric key names a control and "title" the caption; "msg_done" is neither and must change
    // nothing.
    section.entries = {{L"1010", 0, L"Name"}, {L"title", 0, L"Renamed"}, {L"msg_done", 0, L"not a control"}};
    std::wstring caption;
    zrx::TranslateDialog(&section, dialog.window.get(), &caption);

    EXPECT_EQ(dialog.Text(1010), L"Name");
    EXPECT_EQ(dialog.Text(1011), L"Label 1011");
    EXPECT_EQ(dialog.Text(101), L"Label 101");  // "1010" is not read as 101
    EXPECT_EQ(dialog.Text(), L"Renamed");
    EXPECT_EQ(caption, L"Renamed");
    EXPECT_EQ(dialog.Text(IDOK), L"OK");
    EXPECT_EQ(dialog.Text(IDCANCEL), L"Cancel");
}

TEST_F(TranslateDialogTest, ButtonsFallBackToCommon)
{
    TempDir dir(L"lang");
    std::wstring text = L"[COMMON]\r\nok=Gut\r\ncancel=Abbrechen\r\n";
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    // The number in the file name is the code page, which has to match the 850 asked for in the
    // next call.
    ASSERT_TRUE(zrx::test::WriteFileBytes(dir / L"Deutsch_850.ini", bytes));
    ASSERT_TRUE(zrx::SelectLanguage(dir.path(), 850, 437));

    SmallDialog dialog;
    zrx::LangTable section;
    // OK is left out on purpose, so that its text can only come from COMMON.
    section.entries = {{L"cancel", 0, L"Stop"}};
    zrx::TranslateDialog(&section, dialog.window.get());
    EXPECT_EQ(dialog.Text(IDOK), L"Gut");        // from COMMON
    EXPECT_EQ(dialog.Text(IDCANCEL), L"Stop");   // the dialog's own section first
    // Neither the section nor the file has a title, so the caption stays.
    EXPECT_EQ(dialog.Text(), L"Original");

    SmallDialog plain;
    zrx::TranslateDialog(nullptr, plain.window.get());  // a dialog without a section of its own
    EXPECT_EQ(plain.Text(IDOK), L"Gut");
    EXPECT_EQ(plain.Text(IDCANCEL), L"Abbrechen");
}

} // namespace
