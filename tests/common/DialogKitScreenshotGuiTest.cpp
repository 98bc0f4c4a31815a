/*
 * Builds a progress dialog and a swatch combo box with a command link, then opens a modal message
 * box and saves a picture of all three. The message box occupies the main thread, so a second
 * thread waits for it, drops the list, takes the screenshot and answers with a key. Sent messages
 * are handled by the main thread while the box runs its loop. The two atomic flags carry the
 * driver's results back and are read after the join.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "common/ComboLook.h"
#include "common/CommandLink.h"
#include "common/Dialog.h"
#include "common/ListLook.h"
#include "common/MessageBox.h"
#include "common/Progress.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

HMODULE Self() { return ::GetModuleHandleW(nullptr); }

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// One picture with the three pieces drawn in the program's look: a progress dialog, the swatch
// list of a custom combo box, and a message box in front.
TEST(DialogKitScreenshot, MessageBoxProgressDialogAndSwatchList)
{
    // The progress bar class has to be registered before a template that contains such a control
    // can be created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    zrx::UniqueFont dialogFont(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    zrx::Ui().dialogFont = dialogFont.get();
    zrx::Ui().normalFont = dialogFont.get();
    zrx::Ui().appName = L"Zorix";

    zrx::UniqueWindow progress(zrx::CreateModelessDialog(nullptr, Self(), 4603, PlainDialog));
    ASSERT_TRUE(progress);
    ::SetWindowPos(progress.get(), nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND bar = ::GetDlgItem(progress.get(), 4622);
    ASSERT_TRUE(zrx::AttachProgress(bar));
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 200);
    ::SendMessageW(bar, PBM_SETPOS, 125, 1);
    ::SetWindowTextW(bar, L"@P Copying");
    // With no delay the next call shows the dialog at once, without waiting for a timer message.
    zrx::Ui().dialogOpenDelay = 0;
    zrx::ShowDialogDelayed(progress.get());

    zrx::UniqueWindow colours(zrx::CreateModelessDialog(nullptr, Self(), 4604, PlainDialog));
    ASSERT_TRUE(colours);
    ::SetWindowPos(colours.get(), nullptr, 30, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND combo = zrx::ApplyComboLook(colours.get(), 4631);
    ASSERT_TRUE(combo);
    ::SendMessageW(combo, zrx::kComboItemMode, zrx::kComboSwatches, 0);
    // Each colour travels as the item data of its entry, stored under the index that CB_ADDSTRING
    // returns.
    const std::pair<const wchar_t*, COLORREF> items[] = {
        {L"None", zrx::kNoColour}, {L"Red", RGB(220, 40, 40)}, {L"Green", RGB(40, 170, 60)},
        {L"Blue", RGB(40, 80, 220)}, {L"Yellow", RGB(240, 210, 40)}, {L"Grey", RGB(128, 128, 128)},
    };
    for (const auto& [name, colour] : items) {
        auto index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        ::SendMessageW(combo, CB_SETITEMDATA, index, colour);
    }
    ::SendMessageW(combo, CB_SETCURSEL, 2, 0);
    // Later calls use the returned handle, not the one looked up from the template.
    HWND link = zrx::ReplaceWithCommandLink(::GetDlgItem(colours.get(), 4634));
    ASSERT_TRUE(link);
    ::SetWindowTextW(link, L"Delete to trash.");
    ::SendMessageW(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(L"Deleted files will be saved to the trash."));
    ::SetWindowPos(link, nullptr, 0, 0, 112, 86, SWP_NOMOVE | SWP_NOZORDER);
    ::ShowWindow(colours.get(), SW_SHOW);
    ::UpdateWindow(colours.get());

    std::atomic<bool> saved{false};
    std::atomic<bool> dropped{false};
    std::thread driver([&] {
        HWND box = nullptr;
        // Polls for at most 250 * 20 ms, about five seconds, and stops as soon as the box exists.
        for (int i = 0; i < 250 && !box; ++i) {
            ::Sleep(20);
            box = ::FindWindowW(L"QXMSGBOX", nullptr);
        }
        // Leaving here keeps both flags false, and no key is sent to the box.
        if (!box)
            return;
        HWND inner = zrx::ComboLookInner(combo);
        ::SendMessageW(inner, CB_SHOWDROPDOWN, TRUE, 0);
        // Read back before the pause, so the test can tell a list that never opened from a picture
        // that could not be saved.
        dropped = ::SendMessageW(inner, CB_GETDROPPEDSTATE, 0, 0) != 0;
        ::Sleep(700);
        saved = zrx::test::SaveScreenshot(L"dialogkit");
        ::SendMessageW(inner, CB_SHOWDROPDOWN, FALSE, 0);
        ::PostMessageW(box, WM_KEYDOWN, 'Y', 1);
    });
    zrx::MsgBoxRecord record;
    record.x = 480;
    record.y = 60;
    record.text = L"The file already exists in the destination folder.\nDo you want to overwrite it?";
    record.caption = L"ZRX - Copy";
    record.type = MB_YESNO | MB_ICONQUESTION;
    // Keeps the box from waiting forever when the driver never answers it.
    record.timeout = 20000;
    int result = zrx::ShowMessageBox(record);
    // The driver uses combo and both flags by reference, so it must finish before they are read or
    // go out of scope.
    driver.join();

    // Drops the raw font handles from the shared settings before dialogFont deletes the font at
    // the end of the test.
    zrx::Ui() = zrx::UiContext{};
    // 6 is IDYES, the answer to the 'Y' key that the driver posts.
    EXPECT_EQ(result, 6);
    EXPECT_TRUE(dropped.load());
    if (!saved)
        GTEST_SKIP() << "no screenshot tool on this host";
}

} // namespace
