/*
 * Shows real message boxes and operates them from outside. ShowMessageBox blocks the test thread,
 * so a test that has to act on the box first starts a BoxDriver, whose helper thread waits for the
 * window and then posts input or reads its state. The box is looked up by its window class alone,
 * so no other box of that class may be open meanwhile. Values collected by the helper are read
 * only after the driver's scope has ended, because its destructor joins the thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

// Finds the box from a helper thread, the way a user would meet it.
HWND WaitForBox(DWORD timeoutMs = 5000)
{
    // Only the sleeps are counted, so the default of 5000 ms means 250 looks, 20 ms apart, and
    // takes at least that long.
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        HWND box = ::FindWindowW(L"QXMSGBOX", nullptr);
        // FindWindowW also returns hidden windows; a box that exists but is not shown yet is
        // looked up again.
        if (box && ::IsWindowVisible(box))
            return box;
        ::Sleep(20);
    }
    return nullptr;
}

// Posts to the box window itself, so the call returns at once and the box's own message loop takes
// the key. The high bits in the key-up parameter mark a key that was down and is now released.
void PressKey(HWND box, WPARAM key)
{
    ::PostMessageW(box, WM_KEYDOWN, key, 1);
    ::PostMessageW(box, WM_KEYUP, key, 0xC0000001);
}

// Runs `drive` on a helper thread once the box is up; the box itself runs on this thread.
class BoxDriver {
public:
    explicit BoxDriver(std::function<void(HWND)> drive)
        : m_thread([this, drive] {
              HWND box = WaitForBox();
              // Stored before drive runs, so a box that never appeared is told apart from one that
              // was driven.
              m_found = box != nullptr;
              if (box)
                  drive(box);
          })
    {
    }
    // Waits until drive has finished. The lambdas capture the test's locals by reference, so those
    // must be declared before the driver to outlive it.
    ~BoxDriver() { m_thread.join(); }
    bool found() const { return m_found; }

private:
    // Must stay above m_thread: members are initialised in the order of declaration, and the
    // thread writes here as soon as it runs.
    std::atomic<bool> m_found{false};
    std::thread m_thread;
};

bool CloseGreyed(HWND box)
{
    UINT state = ::GetMenuState(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
    // GetMenuState gives -1 for a missing entry, which has every bit set and would pass for greyed
    // without the first test.
    return state != static_cast<UINT>(-1) && (state & MF_GRAYED);
}

zrx::MsgBoxRecord Record(UINT type)
{
    zrx::MsgBoxRecord record;
    record.text = L"Overwrite the file?\nIt is newer than the one being copied.";
    record.caption = L"ZRX - Copy";
    record.type = type;
    record.x = record.y = zrx::kMsgBoxCentreScreen;
    record.timeout = 8000;  // a stuck box fails the test instead of hanging it
    return record;
}

struct KeyCase {
    const char* name;
    UINT type;
    std::vector<WPARAM> keys;  // pressed in turn, 300 ms apart
    int result;
    // In these rows Close is greyed for 0x24 and 2, the two sets that have neither a Cancel button
    // nor just a single OK.
    bool closeGreyed;
};

TEST(MessageBoxGui, KeyTable)
{
    // The row with Escape followed by N shows that Escape is ignored: the box must still be open
    // for N to give 7.
    const KeyCase cases[] = {
        {"0x24 Enter presses Yes", 0x24, {VK_RETURN}, 6, true},
        {"0x24 Escape does nothing", 0x24, {VK_ESCAPE, 'N'}, 7, true},
        {"0x24 plain Y", 0x24, {'Y'}, 6, true},
        {"0x24 plain N", 0x24, {'N'}, 7, true},
        {"0x121 Enter gives Cancel", 0x121, {VK_RETURN}, 2, false},
        {"0x121 Escape gives Cancel", 0x121, {VK_ESCAPE}, 2, false},
        {"0 Escape", 0, {VK_ESCAPE}, 2, false},
        {"0 Enter", 0, {VK_RETURN}, 1, false},
        {"2 plain I", 2, {'I'}, 5, true},
        {"6 plain C", 6, {'C'}, 11, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        zrx::MsgBoxRecord record = Record(c.type);
        std::atomic<bool> greyed{false};
        int result;
        {
            // The inner scope makes the driver join before greyed is compared.
            BoxDriver driver([&](HWND box) {
                greyed = CloseGreyed(box);
                for (WPARAM key : c.keys) {
                    PressKey(box, key);
                    ::Sleep(300);
                }
            });
            result = zrx::ShowMessageBox(record);
        }
        EXPECT_EQ(result, c.result);
        // The result is delivered twice, as the return value and in the record, and both must
        // agree.
        EXPECT_EQ(record.result, c.result);
        EXPECT_EQ(greyed.load(), c.closeGreyed);
    }
}

// A real key goes to the window with the focus, and the box's own loop sees it there.
void PressKeyAtFocus(HWND box, WPARAM key)
{
    // The structure's size has to be filled in first, or GetGUIThreadInfo fails.
    GUITHREADINFO info{sizeof info};
    HWND to = ::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus
                  ? info.hwndFocus
                  : box;
    ::PostMessageW(to, WM_KEYDOWN, key, 1);
    ::PostMessageW(to, WM_KEYUP, key, 0xC0000001);
}

// The focused button of the box, as the box's thread sees it.
int FocusedId(HWND box)
{
    // The focus belongs to the box's thread, so GetFocus on this helper thread would not see it. 0
    // means that nothing has the focus yet, which the waiting loop below relies on.
    GUITHREADINFO info{sizeof info};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &info) || !info.hwndFocus)
        return 0;
    return ::GetDlgCtrlID(info.hwndFocus);
}

// Enter presses the button that has the focus; the default button only decides where it starts.
TEST(MessageBoxGui, EnterPressesTheFocusedButton)
{
    // In two rows focused and result differ on purpose: with the focus on OK (1) Escape still
    // gives 2, and with the focus on No (7) the letter Y still gives 6.
    const struct {
        const char* name;
        UINT type;
        int tabs;         // Tab presses before the last key
        WPARAM last;
        int focused;      // the button focused after the tabs
        int result;
    } cases[] = {
        {"Yes/No, Tab to No, Enter", 0x24, 1, VK_RETURN, 7, 7},
        {"Yes/No, Enter", 0x24, 0, VK_RETURN, 6, 6},
        {"Yes/No, No default, Tab wraps to Yes", 0x124, 1, VK_RETURN, 6, 6},
        {"Yes/No/Cancel, two Tabs to Cancel", 3, 2, VK_RETURN, 2, 2},
        {"OK/Cancel, Cancel default, Tab to OK", 0x121, 1, VK_RETURN, 1, 1},
        {"Escape keeps its id after Tab", 0x121, 1, VK_ESCAPE, 1, 2},
        {"letters keep their button after Tab", 0x24, 1, 'Y', 7, 6},
        {"Abort/Retry/Ignore, Tab to Ignore", 0x102, 1, VK_RETURN, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrx::MsgBoxRecord record = Record(c.type);
        std::atomic<int> focused{0};
        std::atomic<bool> defaultLook{false};
        int result;
        {
            BoxDriver driver([&](HWND box) {
                // The box is shown a moment before its default button takes the focus.
                for (int waited = 0; !FocusedId(box) && waited < 2000; waited += 20)
                    ::Sleep(20);
                // The pause after each Tab lets the box move the focus before the next key is
                // aimed at the focused window or the focus is read.
                for (int i = 0; i < c.tabs; ++i) {
                    PressKeyAtFocus(box, VK_TAB);
                    ::Sleep(200);
                }
                focused = FocusedId(box);
                // The default frame moves with the focus, so the user sees what Enter will press.
                LONG style = ::GetWindowLongW(::GetDlgItem(box, focused), GWL_STYLE);
                // Button types are numbers in the low bits, not separate flags, so the type is
                // masked out and compared as a whole.
                defaultLook = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                // Comes last because this key ends the box, and its buttons can no longer be
                // queried afterwards.
                PressKeyAtFocus(box, c.last);
            });
            result = zrx::ShowMessageBox(record);
        }
        EXPECT_EQ(focused.load(), c.focused);
        EXPECT_TRUE(defaultLook.load());
        EXPECT_EQ(result, c.result);
    }
}

TEST(MessageBoxGui, ClickingAButtonGivesItsId)
{
    zrx::MsgBoxRecord record = Record(3);
    // Posted, so the helper does not wait inside the click while the box closes. The default of
    // type 3 is Yes (6), so 7 can only come from the click on No.
    BoxDriver driver([](HWND box) { ::PostMessageW(::GetDlgItem(box, 7), BM_CLICK, 0, 0); });
    EXPECT_EQ(zrx::ShowMessageBox(record), 7);
}

// No driver is needed, since nobody is supposed to touch this box.
TEST(MessageBoxGui, TimeOutClosesWithResultZero)
{
    zrx::MsgBoxRecord record = Record(4);
    record.timeout = 300;
    DWORD start = ::GetTickCount();
    EXPECT_EQ(zrx::ShowMessageBox(record), 0);
    // The limit is 50 ms below the time-out because GetTickCount advances in coarse steps. The
    // unsigned difference stays right even if the counter wraps in between.
    EXPECT_GE(::GetTickCount() - start, 250u);
    EXPECT_FALSE(::FindWindowW(L"QXMSGBOX", nullptr));
}

// STATIC is a window class that Windows provides, so nothing has to be registered. The returned
// object owns the window and destroys it at the end of its scope.
zrx::UniqueWindow MakeOwner(const wchar_t* title)
{
    return zrx::UniqueWindow(::CreateWindowExW(0, L"STATIC", title, WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 120,
                                               400, 300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

TEST(MessageBoxGui, OwnerIsEnabledAgainOnlyWhenItWasEnabled)
{
    // The second round matters most: an owner that was disabled before must not come back enabled
    // after the box closes.
    for (bool enabledBefore : {true, false}) {
        SCOPED_TRACE(enabledBefore ? "enabled before" : "disabled before");
        zrx::UniqueWindow owner = MakeOwner(L"Owner");
        ::EnableWindow(owner.get(), enabledBefore);
        zrx::MsgBoxRecord record = Record(0);
        record.owner = owner.get();
        // Starts as true, so the check fails if the helper never gets to look at the owner.
        std::atomic<bool> enabledDuring{true};
        {
            BoxDriver driver([&](HWND box) {
                enabledDuring = ::IsWindowEnabled(owner.get()) != FALSE;
                PressKey(box, VK_RETURN);
            });
            EXPECT_EQ(zrx::ShowMessageBox(record), 1);
        }
        EXPECT_FALSE(enabledDuring.load());
        EXPECT_EQ(::IsWindowEnabled(owner.get()) != FALSE, enabledBefore);
    }
}

TEST(MessageBoxGui, CaptionFallsBackToTheApplicationNameThenTheOwner)
{
    zrx::UniqueWindow owner = MakeOwner(L"Owner text");
    const struct { const wchar_t* caption; const wchar_t* app; const wchar_t* shown; } cases[] = {
        {L"Given", L"Zorix", L"Given"},
        {L"", L"Zorix", L"Zorix"},
        {L"", L"", L"Owner text"},
    };
    // The caption is searched in the order given text, application name, owner's title; an empty
    // string passes on to the next.
    for (const auto& c : cases) {
        zrx::Ui().appName = c.app;
        zrx::MsgBoxRecord record = Record(0);
        record.owner = owner.get();
        record.caption = c.caption;
        // A plain string is enough here, as the helper writes it and this thread reads it only
        // after the join.
        std::wstring seen;
        {
            BoxDriver driver([&](HWND box) {
                wchar_t text[300] = {};
                ::GetWindowTextW(box, text, 300);
                seen = text;
                PressKey(box, VK_RETURN);
            });
            zrx::ShowMessageBox(record);
        }
        EXPECT_EQ(seen, c.shown);
    }
    // The application name is shared state that outlives this test, so it is emptied for the tests
    // that follow.
    zrx::Ui().appName.clear();
}

TEST(MessageBoxGui, LanguageBoxSitsRightOfAndBelowItsOwner)
{
    zrx::UniqueWindow owner = MakeOwner(L"Main window");
    RECT ownerRect;
    ::GetWindowRect(owner.get(), &ownerRect);
    RECT boxRect{};
    std::wstring caption;
    int result;
    {
        BoxDriver driver([&](HWND box) {
            ::GetWindowRect(box, &boxRect);
            wchar_t text[300] = {};
            ::GetWindowTextW(box, text, 300);
            caption = text;
            PressKey(box, 'Y');
        });
        // No caption is passed, so the owner's title is expected in its place. Without a position
        // argument the box has to land 80 pixels right of and below the owner's corner.
        result = zrx::ShowLangMessageBox(L"DRIVE", L"error_safetyeject", owner.get(), nullptr,
                                         L"The device cannot be removed.", MB_YESNO | MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(result, 6);
    EXPECT_EQ(boxRect.left, ownerRect.left + 80);
    EXPECT_EQ(boxRect.top, ownerRect.top + 80);
    EXPECT_EQ(caption, L"Main window");
}

TEST(MessageBoxGui, SystemErrorTextKeepsInsertsLiteral)
{
    // This system text carries a "%1" insert; without ignoring inserts it would be read as a format.
    std::wstring text = zrx::SystemErrorText(ERROR_BAD_EXE_FORMAT);
    EXPECT_NE(text.find(L"%1"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_FALSE(zrx::SystemErrorText(ERROR_FILE_NOT_FOUND).empty());
    // System texts end in a line break, which must have been cut off.
    EXPECT_NE(zrx::SystemErrorText(ERROR_FILE_NOT_FOUND).back(), L'\n');
    // Without a system text the code itself is returned in decimal: 0x2FFFFFF0 is 805306352.
    EXPECT_EQ(zrx::SystemErrorText(0x2FFFFFF0), L"805306352");  // no system text at all
}

TEST(MessageBoxGui, SystemErrorBoxHasOneOkButton)
{
    std::atomic<int> buttons{0};
    std::atomic<bool> hasOk{false};
    int result;
    {
        BoxDriver driver([&](HWND box) {
            // Walks all direct children, whatever their class, so the expected count of 1 also
            // means that text and icon are not child windows.
            for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                ++buttons;
            hasOk = ::GetDlgItem(box, IDOK) != nullptr;
            PressKey(box, VK_RETURN);
        });
        // The name contains %s and %n, which would reach for missing arguments if the text were
        // ever used as a format.
        result = zrx::ShowSystemErrorBox(nullptr, zrx::kMsgBoxCentreScreen, zrx::kMsgBoxCentreScreen, L"ZRX",
                                         L"C:\\100% %s %n.txt", ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buttons.load(), 1);
    EXPECT_TRUE(hasOk.load());
}

TEST(MessageBoxGui, ButtonsAndTextComeFromTheLanguageFile)
{
    zrx::test::TempDir dir(L"msgboxlang");
    std::wstring file = dir / L"German_437.ini";
    std::wstring text = L"[COMMON]\r\nyes=Ja(&J)\r\nno=Nein(&N)\r\n[DRIVE]\r\nerror_safetyeject=Geht nicht.\r\n";
    // The file is written as UTF-16 with its byte order mark FF FE, then the low byte of each
    // character before the high one: J becomes 4A 00.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    ASSERT_TRUE(zrx::test::WriteFileBytes(file, bytes));
    ASSERT_TRUE(zrx::LoadLanguage(file));
    std::wstring yesText;
    int result;
    {
        BoxDriver driver([&](HWND box) {
            wchar_t buffer[64] = {};
            ::GetWindowTextW(::GetDlgItem(box, 6), buffer, 64);
            yesText = buffer;
            // J is taken from "Ja(&J)" in the file; the built-in Yes button answers to Y.
            PressKey(box, 'J');
        });
        result = zrx::ShowLangMessageBox(L"DRIVE", L"error_safetyeject", nullptr, L"ZRX", L"The device cannot be removed.",
                                         MB_YESNO);
    }
    // The loaded language is shared by the whole process and must not leak into later tests.
    zrx::ReleaseLanguage();
    EXPECT_EQ(yesText, L"Ja(&J)");
    EXPECT_EQ(result, 6);
}

} // namespace
