/*
 * Drives the dialog helpers with templates from the test program itself, checking font
 * substitution, missing templates, activation tracking and delayed showing. Modal runs use a
 * procedure that copies the dialog's font and a control class into g_seen and ends at once, so no
 * user input is needed. Modeless tests use a procedure that forwards timer and activation messages
 * to the library and counts showings in g_shows. The tests share the settings in zrx::Ui() and the
 * current modeless dialog, so they reset what they rely on or change.
 */
#include <gtest/gtest.h>

#include "common/Dialog.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

HMODULE Self() { return ::GetModuleHandleW(nullptr); }

struct SeenFont {
    std::wstring face;
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0;
    std::wstring editClass;
};
SeenFont g_seen;

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // Zeroed so that a dialog without a font of its own leaves an empty face name, which the
        // tests can tell from a real one.
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        g_seen = {lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic, {}};
        wchar_t name[64] = {};
        ::GetClassNameW(::GetDlgItem(dialog, 4613), name, 64);
        // If control 4613 does not exist, name stays empty and the comparison with "Edit" fails.
        g_seen.editClass = name;
        ::EndDialog(dialog, 77);
        return TRUE;
    }
    return FALSE;
}

struct DialogFontScope {
    zrx::UniqueFont font;
    explicit DialogFontScope(const wchar_t* face, int height)
        : font(::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face))
    {
        zrx::Ui().dialogFont = font.get();
    }
    // The destructor body runs before the font member is destroyed, so Ui() lets go of the raw
    // handle while the font still exists.
    ~DialogFontScope() { zrx::Ui().dialogFont = nullptr; }
};

TEST(DialogKitGui, PointSizeOfTheDialogFont)
{
    DialogFontScope scope(L"Tahoma", -16);
    zrx::WindowDC screen(nullptr);
    // Declared after screen and scope, so it is destroyed before the device context and the font
    // it refers to.
    zrx::SelectObjectScope select(screen.get(), scope.font.get());
    TEXTMETRICW tm{};
    ::GetTextMetricsW(screen.get(), &tm);
    // The character height without the internal leading, in points.
    int expected = (tm.tmHeight - tm.tmInternalLeading) * 72 / ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    // With a height of 16 at 96 DPI this is 16 * 72 / 96 = 12 points; the integer division drops
    // any fraction.
    EXPECT_EQ(zrx::DialogFontPointSize(scope.font.get()), expected);
    EXPECT_GE(expected, 10);
    EXPECT_EQ(zrx::DialogFontPointSize(nullptr), 0);
}

TEST(DialogKitGui, RunDialogUsesTheDialogFontForBothTemplateKinds)
{
    DialogFontScope scope(L"Tahoma", -16);
    int points = zrx::DialogFontPointSize(scope.font.get());
    zrx::WindowDC screen(nullptr);
    // Goes back from points to pixels, so 12 points at 96 DPI give -16. Taking it from the points
    // rather than from the -16 above allows for rounding at other resolutions.
    LONG expectedHeight = -MulDiv(points, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    // Face and size must come from the dialog font, while weight and italic differ per template:
    // 4601 yields neither, 4602 yields 700 and italic.
    const struct { int id; LONG weight; BYTE italic; } cases[] = {{4601, FW_DONTCARE, 0}, {4602, 700, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case so that values from the previous dialog cannot satisfy the checks.
        g_seen = {};
        EXPECT_EQ(zrx::RunDialog(nullptr, Self(), c.id, EndAtOnce), 77);
        EXPECT_EQ(g_seen.face, L"Tahoma");
        EXPECT_EQ(g_seen.height, expectedHeight);
        EXPECT_EQ(g_seen.weight, c.weight);
        EXPECT_EQ(g_seen.italic, c.italic);
        EXPECT_EQ(g_seen.editClass, L"Edit");
    }
}

TEST(DialogKitGui, WithoutDialogFontTheTemplateKeepsItsOwn)
{
    g_seen = {};
    EXPECT_EQ(zrx::RunDialog(nullptr, Self(), 4601, EndAtOnce), 77);
    EXPECT_NE(g_seen.face, L"Tahoma");
    // An empty face would also pass the check above, so this proves that a font was really
    // recorded.
    EXPECT_FALSE(g_seen.face.empty());
}

TEST(DialogKitGui, MissingTemplate)
{
    EXPECT_EQ(zrx::RunDialog(nullptr, Self(), 4699, EndAtOnce), 0);
    EXPECT_EQ(zrx::CreateModelessDialog(nullptr, Self(), 4699, EndAtOnce), nullptr);
}

int g_shows = 0;

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;  // no focus yet: the dialog starts hidden
    case WM_SHOWWINDOW:
        // wParam is zero when the window is being hidden, so only showings are counted.
        if (wParam)
            ++g_shows;
        return FALSE;
    case WM_TIMER:
        if (wParam == zrx::kDialogDelayTimer) {
            zrx::OnDialogDelayTimer(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_ACTIVATE:
        zrx::NoteModelessActivation(dialog, wParam);
        return FALSE;
    }
    return FALSE;
}

TEST(DialogKitGui, ModelessDialogStaysHiddenAsItsTemplateSays)
{
    zrx::SetCurrentModelessDialog(nullptr);
    zrx::UniqueWindow dialog(zrx::CreateModelessDialog(nullptr, Self(), 4603, ProgressDialogProc));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(::IsWindowVisible(dialog.get()));
    EXPECT_NE(::GetActiveWindow(), dialog.get());
    EXPECT_EQ(zrx::CurrentModelessDialog(), nullptr);
    EXPECT_TRUE(::GetDlgItem(dialog.get(), 4622));
}

TEST(DialogKitGui, CurrentModelessDialogFollowsActivation)
{
    zrx::UniqueWindow dialog(zrx::CreateModelessDialog(nullptr, Self(), 4603, ProgressDialogProc));
    ASSERT_TRUE(dialog);
    // Cleared after creation, so only the activation below can make this dialog the current one.
    zrx::SetCurrentModelessDialog(nullptr);
    ::ShowWindow(dialog.get(), SW_SHOW);
    ::SetActiveWindow(dialog.get());
    // The activation may arrive through the display server a little later.
    for (int i = 0; i < 100 && zrx::CurrentModelessDialog() != dialog.get(); ++i)
        zrx::test::PumpFor(20);
    EXPECT_EQ(zrx::CurrentModelessDialog(), dialog.get());
    // Feeds in a deactivation directly, which avoids needing a second window to take the
    // activation.
    zrx::NoteModelessActivation(dialog.get(), MAKEWPARAM(WA_INACTIVE, 0));
    EXPECT_EQ(zrx::CurrentModelessDialog(), nullptr);
    // Destroyed before the final reset, so activation messages sent during destruction cannot
    // leave a stale handle for later tests.
    dialog.reset();
    zrx::SetCurrentModelessDialog(nullptr);
}

TEST(DialogKitGui, DelayedShowing)
{
    const struct { const char* name; int delay; DWORD job; bool shownAtOnce; bool shownAtEnd; } cases[] = {
        {"a job shorter than the delay never shows its dialog", 1000, 400, false, false},
        {"a longer job shows it after the delay", 150, 700, false, true},
        {"no delay shows it at once", 0, 0, true, true},
        {"a negative delay shows it at once", -5, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrx::Ui().dialogOpenDelay = c.delay;
        g_shows = 0;
        zrx::UniqueWindow dialog(zrx::CreateModelessDialog(nullptr, Self(), 4603, ProgressDialogProc));
        ASSERT_TRUE(dialog);
        zrx::ShowDialogDelayed(dialog.get());
        EXPECT_EQ(::IsWindowVisible(dialog.get()) != FALSE, c.shownAtOnce);
        zrx::test::PumpFor(c.job);
        EXPECT_EQ(::IsWindowVisible(dialog.get()) != FALSE, c.shownAtEnd);
        EXPECT_EQ(g_shows, c.shownAtEnd ? 1 : 0);
        // A second call on a visible dialog changes nothing.
        zrx::ShowDialogDelayed(dialog.get());
        // 200 outlasts the 150 delay, so a timer wrongly started by the second call would fire
        // here. The short job gets 0, since waiting could let its pending 1000 delay run out.
        zrx::test::PumpFor(c.shownAtEnd ? 200 : 0);
        EXPECT_EQ(g_shows, c.shownAtEnd ? 1 : 0);
    }
    zrx::Ui().dialogOpenDelay = 1000;
}

} // namespace
