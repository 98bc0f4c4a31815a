/*
 * Drives the custom-drawn controls through real windows: messages go in, and return values,
 * styles, commands and pixels are read back. Progress, edit and list tests put fresh children on
 * one shared host, while the combo tests open a dialog for each test. Counters, recorded commands
 * and the colours in zrx::Ui() are global, so tests reset or restore them around their use. Sent
 * messages act at once, but paints and posted commands need the queue to be pumped or peeked
 * first. Tests that compare screen pixels of the bar and the edit fields skip themselves where the
 * display returns none.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "common/ComboLook.h"
#include "common/CommandLink.h"
#include "common/Dialog.h"
#include "common/EditLook.h"
#include "common/ListLook.h"
#include "common/Progress.h"
#include "common/TipWindow.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

HMODULE Self() { return ::GetModuleHandleW(nullptr); }

// A top-level window costs Wine seconds to take down without a window manager, so the tests share
// one host and give it fresh children.
HWND SharedHost()
{
    // The static initializer runs once, on the first call, and every later call gets the same
    // window. The common controls are registered in it because the progress class must exist
    // before a fixture creates a bar on this host.
    static HWND host = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        return ::CreateWindowExW(0, L"#32770", L"Host", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    }();
    return host;
}

// --- progress control ---------------------------------------------------------------------------

WNDPROC g_progressNext = nullptr;
// Global because a window procedure gets no context of its own. That is enough for one counted bar
// at a time.
int g_progressPaints = 0;
// Counts and then passes the message on. The next procedure has to see WM_PAINT, since a paint
// that is not carried out leaves the window invalid and the system would ask for it again and
// again.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++g_progressPaints;
    return ::CallWindowProcW(g_progressNext, window, message, wParam, lParam);
}

// Range and position are set on the plain system control before AttachProgress, so the tests can
// tell that the look takes over what it finds. TearDown also runs when an assertion in SetUp
// fails; DestroyWindow then gets a null handle and merely fails.
struct ProgressFixture : ::testing::Test {
    HWND bar = nullptr;
    void TearDown() override { ::DestroyWindow(bar); }
    void SetUp() override
    {
        bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 202, 20, SharedHost(),
                                nullptr, Self(), nullptr);
        ASSERT_TRUE(bar);
        ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
        ::SendMessageW(bar, PBM_SETPOS, 30, 0);
        ASSERT_TRUE(zrx::AttachProgress(bar));
        ::UpdateWindow(bar);
    }
    // Counts the paints one message causes. The first pump clears paints still pending from
    // earlier steps, the second lets the new one happen. Several invalidations merge into one
    // WM_PAINT, so a step that redraws counts 1. CountPaintsFromNowOn must have run before, or the
    // answer is 0 whatever happens.
    int PaintsAfter(UINT message, WPARAM wParam, LPARAM lParam)
    {
        zrx::test::PumpPendingMessages();
        g_progressPaints = 0;
        ::SendMessageW(bar, message, wParam, lParam);
        zrx::test::PumpPendingMessages();
        return g_progressPaints;
    }
    // Puts the counter in front of the look's own procedure, so it sees each message first. Call
    // it once per bar: a second call would store CountPaints as its own successor and recurse
    // without end.
    void CountPaintsFromNowOn()
    {
        g_progressNext = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
    }
    // Reads from row 10, halfway down the 20-pixel bar. The update before it carries out a pending
    // paint, so the pixel shows the latest position.
    COLORREF Pixel(int x)
    {
        ::UpdateWindow(bar);
        zrx::WindowDC dc(bar);
        return ::GetPixel(dc.get(), x, 10);
    }
};

TEST_F(ProgressFixture, TakesRangeAndPositionFromTheControl)
{
    zrx::ProgressState* state = zrx::FindProgressState(bar);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->minimum, 0);
    EXPECT_EQ(state->maximum, 100);
    EXPECT_EQ(state->position, 30);
    EXPECT_TRUE(state->label.empty());
    EXPECT_EQ(state->labelColour, RGB(255, 255, 255));
    EXPECT_FALSE(zrx::AttachProgress(bar));  // only once
}

TEST_F(ProgressFixture, RedrawsOnlyWhenTheTenthsChange)
{
    ::SendMessageW(bar, PBM_SETPOS, 10, 1);
    CountPaintsFromNowOn();
    // The steps build on each other, so their order matters. From 10, 14 stays in the first tenth
    // and 20 enters the second; 21 is painted because lParam is 1. Then 26 is still in the second
    // tenth and 31 reaches the third. The last step keeps the position but changes the share: 31
    // of 200 is 15.5 percent.
    const struct { const char* name; UINT message; WPARAM w; LPARAM l; int paints; } steps[] = {
        {"10 -> 14", PBM_SETPOS, 14, 0, 0},
        {"14 -> 20", PBM_SETPOS, 20, 0, 1},
        {"20 -> 21 forced", PBM_SETPOS, 21, 1, 1},
        {"delta +5", PBM_DELTAPOS, 5, 0, 0},
        {"delta +5 again", PBM_DELTAPOS, 5, 0, 1},
        {"label", WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"@P Copying"), 1},
        {"range", PBM_SETRANGE32, 0, 200, 1},
    };
    for (const auto& s : steps)
        EXPECT_EQ(PaintsAfter(s.message, s.w, s.l), s.paints) << s.name;
    EXPECT_EQ(zrx::FindProgressState(bar)->label, L"@P Copying");
}

TEST_F(ProgressFixture, PositionsAreClampedAndRangesMayBeEmpty)
{
    ::SendMessageW(bar, PBM_SETPOS, 500, 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(-7), 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 0);
    ::SetWindowTextW(bar, L"@P Empty");
    ::SendMessageW(bar, PBM_SETPOS, 5, 1);
    ::UpdateWindow(bar);
    // The range is 0 to 0 here, so 5 is clamped to 0. The forced paint before this line ran with
    // that empty range, where a share of the range would have zero as its divisor.
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    ::SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 60));
    // PBM_SETRANGE packs both limits into lParam, the lower one in the low word. PBM_GETRANGE
    // answers the lower limit for TRUE and the upper one for FALSE.
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 10);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 60);
    ::SendMessageW(bar, zrx::kProgressFullScreenRange, 0, 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), ::GetSystemMetrics(SM_CXSCREEN));
}

// The float travels inside WPARAM, packed by PercentParam. With a range of 200, 25 percent is 50
// and 99.5 percent is 199; if the fraction were lost on the way, 99 percent would give 198.
TEST_F(ProgressFixture, PercentMessageTakesAFloat)
{
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 200);
    ::SendMessageW(bar, zrx::kProgressSetPercent, zrx::PercentParam(25.0f), 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 50);
    ::SendMessageW(bar, zrx::kProgressSetPercent, zrx::PercentParam(99.5f), 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 199);
}

TEST_F(ProgressFixture, AnimationRepaintsUntilItStops)
{
    CountPaintsFromNowOn();
    zrx::test::PumpPendingMessages();
    g_progressPaints = 0;
    ::SendMessageW(bar, zrx::kProgressAnimate, MAKEWPARAM(40, 6), 7);
    zrx::ProgressState* state = zrx::FindProgressState(bar);
    // lParam becomes the parameter, the low word of wParam the interval in milliseconds and the
    // high word the step.
    EXPECT_EQ(state->animation.parameter, 7);
    EXPECT_EQ(state->animation.interval, 40u);
    EXPECT_EQ(state->animation.step, 6);
    // Its timer repaints the bar every 40 ms while it runs, nothing else asks for a paint.
    for (ULONGLONG end = ::GetTickCount64() + 3000; g_progressPaints < 4 && ::GetTickCount64() < end;)
        zrx::test::PumpFor(10);
    EXPECT_GE(g_progressPaints, 4);

    ::SendMessageW(bar, zrx::kProgressAnimate, 0, 0);
    EXPECT_EQ(state->animation.parameter, 0);
    // A paint from the last tick may still be waiting. It is pumped away before the counter is
    // cleared; the 200 ms that follow would hold five more ticks if the timer were still running.
    zrx::test::PumpPendingMessages();
    g_progressPaints = 0;
    zrx::test::PumpFor(200);
    EXPECT_EQ(g_progressPaints, 0);
}

TEST_F(ProgressFixture, DrawsTheFilledPartAndTheRest)
{
    ::SendMessageW(bar, PBM_SETPOS, 50, 1);
    // At 50 of 100 the fill ends near the middle of the 202-pixel bar, so x = 50 lies in the
    // filled part and x = 150 in the rest. At 100 the fill covers x = 150 as well. Channels are
    // compared with a margin of 40 rather than with exact colours, which leaves room for shading.
    COLORREF filled = Pixel(50);
    COLORREF rest = Pixel(150);
    if (filled == CLR_INVALID || rest == CLR_INVALID)
        GTEST_SKIP() << "the display gives no pixels back";
    EXPECT_GT(GetGValue(filled), GetRValue(filled) + 40) << std::hex << filled;  // green, running
    EXPECT_LT(std::abs(GetRValue(rest) - GetBValue(rest)), 10) << std::hex << rest;  // grey
    ::SendMessageW(bar, PBM_SETPOS, 100, 1);
    COLORREF finished = Pixel(150);
    EXPECT_GT(GetBValue(finished), GetRValue(finished) + 40) << std::hex << finished;  // blue, finished
}

// --- edit look ----------------------------------------------------------------------------------

struct EditFixture : ::testing::Test {
    HWND host = SharedHost();
    HWND edit = nullptr;
    void TearDown() override { ::DestroyWindow(edit); }
    void SetUp() override
    {
        // For a child window the menu parameter carries the control id. ApplyEditLook gets just
        // the parent and this id, so both must match the field created here.
        edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 20, host,
                                 reinterpret_cast<HMENU>(100), Self(), nullptr);
        ASSERT_TRUE(zrx::ApplyEditLook(host, 100));
    }
    // Sends each character straight to the field, which needs neither the keyboard nor the queue.
    // The answer is the whole text of the field (up to 99 characters), not what was typed, so
    // Type(L"") simply reads the field.
    std::wstring Type(const std::wstring& keys)
    {
        for (wchar_t c : keys)
            ::SendMessageW(edit, WM_CHAR, c, 1);
        wchar_t text[100] = {};
        ::GetWindowTextW(edit, text, 100);
        return text;
    }
};

TEST_F(EditFixture, WithoutFilterEverythingPasses)
{
    EXPECT_EQ(Type(L"a:b?"), L"a:b?");
}

TEST_F(EditFixture, HexFilterUpperCasesAndDrops)
{
    {
        // The field keeps copies: the strings may go away right after the message.
        auto allowed = std::make_unique<std::wstring>(L"0123456789ABCDEFabcdef");
        auto replaced = std::make_unique<std::wstring>(L"0123456789ABCDEFABCDEF");
        ::SendMessageW(edit, zrx::kEditSetFilter, reinterpret_cast<WPARAM>(allowed->c_str()),
                       reinterpret_cast<LPARAM>(replaced->c_str()));
        // Overwritten before being freed: a field that had kept the pointers might still find the
        // old characters in freed memory and pass by luck. With x and y in their place it is more
        // likely to show.
        allowed->assign(allowed->size(), L'x');
        replaced->assign(replaced->size(), L'y');
    }
    // Each character is looked up in the first string and replaced by the one at the same index in
    // the second: b is at index 17, where the second string has B. The g is not listed and is
    // dropped.
    EXPECT_EQ(Type(L"1bg"), L"1B");
    // Backspace is not in the list either, but it is an editing key and has to get through.
    EXPECT_EQ(Type(L"\b"), L"1");
}

TEST_F(EditFixture, FileNameModeDropsNameCharacters)
{
    ::SendMessageW(edit, zrx::kEditFileNameMode, 1, 0);
    // The colon, question mark and bar are dropped; the dot is allowed in a file name and stays.
    EXPECT_EQ(Type(L"a:b?c.d|e"), L"abc.de");
    // Setting a filter switches file-name mode off.
    ::SendMessageW(edit, zrx::kEditSetFilter, 0, 0);
    EXPECT_EQ(Type(L":"), L"abc.de:");
}

TEST_F(EditFixture, EnterPostsTheCommandToItsTarget)
{
    ::SendMessageW(edit, zrx::kEditEnterTarget, 1390, reinterpret_cast<LPARAM>(host));
    Type(L"\r");
    MSG msg{};
    // The command is posted, so it has to be fetched from the queue. PM_REMOVE keeps it from
    // reaching later tests, which use the same host.
    ASSERT_TRUE(::PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1390u);
    EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), edit);
}

// Puts text on the clipboard and answers whether that worked. Opening it can fail while another
// program holds it, so callers assert the result.
bool SetClipboardText(HWND owner, const std::wstring& text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    // The terminating null is included, because readers of CF_UNICODETEXT find the end of the text
    // by it.
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool set = false;
    if (memory) {
        std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
        ::GlobalUnlock(memory);
        // On success the system owns the memory and it must not be freed here; on failure it is
        // still ours.
        set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!set)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return set;
}

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    // A marker instead of an empty string, so that a failed comparison shows a busy clipboard and
    // not a missing text.
    if (!::OpenClipboard(owner))
        return L"<clipboard busy>";
    // The handle stays the clipboard's property: the text is copied while it is locked, and
    // nothing is freed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// The two filters a user meets: a character list with replacements, and file-name mode.
void SetHexFilter(HWND edit)
{
    ::SendMessageW(edit, zrx::kEditSetFilter, reinterpret_cast<WPARAM>(L"0123456789ABCDEFabcdef"),
                   reinterpret_cast<LPARAM>(L"0123456789ABCDEFABCDEF"));
}
void SetNameFilter(HWND edit) { ::SendMessageW(edit, zrx::kEditFileNameMode, 1, 0); }

TEST_F(EditFixture, FilteredFieldKeepsItsCommandKeys)
{
    const struct { const char* name; void (*filter)(HWND); } filters[] = {
        {"character list", SetHexFilter},
        {"file names", SetNameFilter},
        {"no filter", [](HWND) {}},
    };
    // The same field serves all three rounds. Each round ends by clearing the filter, which also
    // turns file-name mode off, so the next one starts from a plain field.
    for (const auto& f : filters) {
        SCOPED_TRACE(f.name);
        f.filter(edit);
        ::SetWindowTextW(edit, L"");
        // The hex filter turns this into "7E" while the others leave "7e". The test therefore
        // checks the length and keeps the real text in typed for the comparisons below.
        ASSERT_EQ(Type(L"7e").size(), 2u);
        std::wstring typed = Type(L"");
        // Known other text goes in first, so finding typed on the clipboard later proves that
        // Ctrl+C put it there.
        ASSERT_TRUE(SetClipboardText(host, L"old"));
        ::SendMessageW(edit, EM_SETSEL, 2, 2);
        Type(L"\x01");  // Ctrl+A: a single-line field does not select all by itself everywhere
        // 9 is a position the two-character text cannot have, so values left untouched would fail
        // the checks.
        DWORD start = 9, end = 9;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 2u);
        EXPECT_EQ(Type(L"\x03"), typed);  // Ctrl+C
        EXPECT_EQ(ClipboardText(host), typed);
        EXPECT_EQ(Type(L"\x18"), L"");  // Ctrl+X
        EXPECT_EQ(ClipboardText(host), typed);
        EXPECT_EQ(Type(L"\x1A"), typed);  // Ctrl+Z
        ::SendMessageW(edit, zrx::kEditSetFilter, 0, 0);
    }
}

// Waits for the field's context menu and picks "Paste" by its letter, as a user would.
class MenuPicker {
public:
    // Opening the menu blocks the sending thread until the menu closes, so the key has to come
    // from a second thread. It looks for a visible window of the system's menu class every 20 ms,
    // gives the menu 100 ms to start reading input and posts the letter. Without a menu it gives
    // up after about three seconds.
    explicit MenuPicker(wchar_t letter)
        : m_thread([letter] {
              for (int waited = 0; waited < 3000; waited += 20) {
                  HWND menu = ::FindWindowW(L"#32768", nullptr);
                  if (menu && ::IsWindowVisible(menu)) {
                      ::Sleep(100);
                      ::PostMessageW(menu, WM_CHAR, letter, 1);
                      return;
                  }
                  ::Sleep(20);
              }
          })
    {
    }
    // A std::thread destroyed while still joinable ends the program. The wait is bounded, since
    // the thread's loop is.
    ~MenuPicker() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Pastes in one of four ways. The numbers match the order of the names in routes in the test
// below, so a new route has to be added in both places.
void PasteBy(HWND edit, int route)
{
    switch (route) {
    case 0:
        ::SendMessageW(edit, WM_PASTE, 0, 0);
        break;
    case 1:
        ::SendMessageW(edit, WM_CHAR, 0x16, 1);  // Ctrl+V
        break;
    case 2: {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // A sent WM_KEYDOWN does not change the thread's keyboard state, from which a window
        // learns whether Shift is held. The high bit marks the key as down; it is cleared
        // afterwards so that later keys do not arrive with Shift.
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageW(edit, WM_KEYDOWN, VK_INSERT, 0x01520001);
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
        break;
    }
    case 3: {
        RECT r;
        ::GetWindowRect(edit, &r);
        // Created before the message, because sending it does not return while the menu is open.
        // Leaving the block joins the thread.
        MenuPicker pick(L'p');
        ::SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(r.left + 5, r.top + 5));
        break;
    }
    }
}

TEST_F(EditFixture, PastedTextGoesThroughTheFilter)
{
    const char* routes[] = {"WM_PASTE", "Ctrl+V", "Shift+Insert", "context menu"};
    // In the first case x, g and the colon are dropped and b and f become capitals. The ff after
    // the line break is expected to be missing too, as a single-line field takes the first line of
    // a paste. In the second case the colon, the question mark and the tab go.
    const struct { const char* name; void (*filter)(HWND); const wchar_t* clip; const wchar_t* pasted; } cases[] = {
        {"character list", SetHexFilter, L"xx1bg:f\r\nff", L"1BF"},
        {"file names", SetNameFilter, L"a:b?c\t.txt", L"abc.txt"},
    };
    ::SetFocus(edit);
    for (int route = 0; route < 4; ++route) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(routes[route]) + ", " + c.name);
            // The field holds "0" with the caret behind it, so the expected text is 0 followed by
            // the filtered paste, and undo has a text to return to.
            c.filter(edit);
            ::SetWindowTextW(edit, L"0");
            ::SendMessageW(edit, EM_SETSEL, 1, 1);
            ASSERT_TRUE(SetClipboardText(host, c.clip));
            PasteBy(edit, route);
            zrx::test::PumpPendingMessages();
            EXPECT_EQ(Type(L""), std::wstring(L"0") + c.pasted);
            // Pasted as a replacement of the selection, so it can be undone.
            EXPECT_EQ(Type(L"\x1A"), L"0");
            ::SendMessageW(edit, zrx::kEditSetFilter, 0, 0);
        }
    }
}

int g_wheels = 0;
// Stands in for the window that should get the wheel. It answers the message itself, because
// DefWindowProc would hand it on to a parent.
LRESULT CALLBACK WheelCounter(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MOUSEWHEEL) {
        ++g_wheels;
        return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
}

TEST_F(EditFixture, WheelGoesToTheTargetOnlyFromOutsideTheField)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = WheelCounter;
    wc.hInstance = Self();
    wc.lpszClassName = L"DialogKitWheelCounter";
    ::RegisterClassW(&wc);
    zrx::UniqueWindow target(::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                               Self(), nullptr));
    // The wheel message carries its position in screen coordinates, hence the window rectangle and
    // not the client one.
    RECT r;
    ::GetWindowRect(edit, &r);
    LPARAM inside = MAKELPARAM(r.left + 5, r.top + 5);
    LPARAM outside = MAKELPARAM(r.right + 50, r.bottom + 50);
    g_wheels = 0;
    ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), outside);  // no target yet
    ::SendMessageW(edit, zrx::kLookWheelTarget, reinterpret_cast<WPARAM>(target.get()), 0);
    ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), inside);
    // Covers both messages sent so far: the one from outside came before a target was set, the
    // other came from over the field. Neither may reach the target.
    EXPECT_EQ(g_wheels, 0);
    ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), outside);
    EXPECT_EQ(g_wheels, 1);
}

TEST_F(EditFixture, SelectionIsDrawnInTheSelectionColour)
{
    const struct { const char* name; LONG style; bool drawn; } cases[] = {
        {"plain field", 0, true},
        {"password field", ES_PASSWORD, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Red is set just for the moment the look is applied and replaced right after. A red
        // selection therefore shows that the field keeps the colour it was given at that time. The
        // password field is expected not to show it.
        zrx::Ui().selectionColour = RGB(200, 0, 0);
        HWND field = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | c.style, 10, 40, 200,
                                       24, host, reinterpret_cast<HMENU>(101), Self(), nullptr);
        ASSERT_TRUE(zrx::ApplyEditLook(host, 101));
        zrx::Ui().selectionColour = RGB(51, 153, 255);
        ::SetWindowTextW(field, L"WWWWWWWW");
        ::SetFocus(field);
        ::SendMessageW(field, EM_SETSEL, 0, 4);
        RECT format{};
        ::SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // The message packs client coordinates into two words. The cast to short keeps the sign,
        // since a character scrolled out to the left has a negative x.
        int x = static_cast<short>(LOWORD(::SendMessageW(field, EM_POSFROMCHAR, 0, 0)));
        COLORREF pixel;
        {
            zrx::WindowDC dc(field);
            pixel = ::GetPixel(dc.get(), x + 1, format.top + 1);
        }
        ::DestroyWindow(field);
        if (pixel == CLR_INVALID)
            GTEST_SKIP() << "the display gives no pixels back";
        EXPECT_EQ(pixel == RGB(200, 0, 0), c.drawn) << std::hex << pixel;
    }
}

// The pixels of a field's formatting rectangle as they are on screen.
std::vector<COLORREF> FieldPixels(HWND field)
{
    ::UpdateWindow(field);
    RECT format{};
    ::SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // Stored row by row, so pixel i lies in column i % width, where width is that of the
    // formatting rectangle. Differences and ColumnAfter rely on this order.
    std::vector<COLORREF> pixels;
    zrx::WindowDC dc(field);
    for (int y = format.top; y < format.bottom; ++y)
        for (int x = format.left; x < format.right; ++x)
            pixels.push_back(::GetPixel(dc.get(), x, y));
    return pixels;
}

// Pixels that differ, leaving out column `skip`.
int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width, int skip)
{
    // Pictures of different size answer -1 and not a count, so a comparison with 0 fails. A skip
    // of -1 matches no column and leaves none out.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] && static_cast<int>(i % width) != skip;
    return count;
}

// The column right of the last one that holds `colour`.
int ColumnAfter(const std::vector<COLORREF>& pixels, int width, COLORREF colour)
{
    // Without a pixel of that colour the answer is 0. If the colour reaches the last column, the
    // answer is width, which is no column at all, so nothing is left out of the comparison.
    int last = -1;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == colour)
            last = std::max(last, static_cast<int>(i % width));
    return last + 1;
}

// A field too narrow for `text`, scrolled to its end, beside the same field without the look.
struct ScrolledFields {
    zrx::UniqueWindow looked;
    zrx::UniqueWindow plain;  // the field as the system draws it
    // Set in the constructor's initializer list, because Make, called from the constructor body,
    // already uses it as the caret position that scrolls the field to its end.
    int length = 0;
    ScrolledFields(HWND host, const std::wstring& text) : length(static_cast<int>(text.size()))
    {
        looked.reset(Make(host, text, 110, 60));
        // The look's colours equal the system's, so a correct redraw leaves the pixels as they are.
        COLORREF before = zrx::Ui().selectionColour;
        zrx::Ui().selectionColour = ::GetSysColor(COLOR_HIGHLIGHT);
        zrx::ApplyEditLook(host, 110);
        zrx::Ui().selectionColour = before;
        plain.reset(Make(host, text, 111, 100));
    }
    HWND Make(HWND host, const std::wstring& text, int id, int y)
    {
        // ES_NOHIDESEL makes the system's field keep showing its selection without the focus. Both
        // fields get the same size, style and font, otherwise their pixels could not be compared.
        HWND field = ::CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL,
                                       10, y, 64, 24, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Self(),
                                       nullptr);
        ::SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        ::SendMessageW(field, EM_SETSEL, length, length);
        ::SendMessageW(field, EM_SCROLLCARET, 0, 0);
        return field;
    }
    // Selects from `start` to the end in `field` and takes its pixels, the caret hidden.
    std::vector<COLORREF> Shown(HWND field, bool focused, int start)
    {
        ::SetFocus(focused ? field : ::GetParent(field));
        ::SendMessageW(field, EM_SETSEL, start, length);
        // The blinking caret would add pixels at random. A field owns the caret only while it has
        // the focus, and hiding adds up, so each HideCaret needs its ShowCaret.
        if (focused)
            ::HideCaret(field);
        std::vector<COLORREF> pixels = FieldPixels(field);
        if (focused)
            ::ShowCaret(field);
        return pixels;
    }
};

// The redrawn selection of a scrolled field shows the characters the field itself shows there,
// also when the selection starts left of the visible part.
TEST_F(EditFixture, SelectionOfAScrolledFieldShowsTheVisibleCharacters)
{
    if (::GetSysColor(COLOR_HIGHLIGHTTEXT) != RGB(255, 255, 255) || ::GetSysColor(COLOR_WINDOW) != RGB(255, 255, 255))
        GTEST_SKIP() << "the system's selection colours differ from the look's";
    // The second text is longer than a path: the whole text counts, not its first 260 characters.
    std::wstring longText;
    while (longText.size() < 300)
        longText += L"C:\\Folder\\";
    for (const std::wstring& text : {std::wstring(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), longText}) {
        SCOPED_TRACE(text.size());
        ScrolledFields fields(host, text);
        HWND looked = fields.looked.get();
        RECT format{};
        ::SendMessageW(looked, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        int width = format.right - format.left;
        // Asks which character lies just inside the left edge; the low word of the answer is its
        // index. For a field scrolled to its end this is the first character in view.
        int firstVisible =
            LOWORD(::SendMessageW(looked, EM_CHARFROMPOS, 0, MAKELPARAM(format.left + 1, format.top + 2)));
        // Guarantees that firstVisible - 3 below is a valid position left of the visible part. In
        // a field that had not scrolled, the cases would test nothing.
        ASSERT_GT(firstVisible, 5) << "the field does not scroll";
        const struct { const char* name; int start; } selections[] = {
            {"all", 0},
            {"from left of the visible part", firstVisible - 3},
            {"from the first visible character", firstVisible},
            {"the visible tail", firstVisible + 2},
        };
        for (bool focused : {true, false}) {
            for (const auto& sel : selections) {
                SCOPED_TRACE(std::string(focused ? "focused, " : "unfocused, ") + sel.name);
                std::vector<COLORREF> shown = fields.Shown(looked, focused, sel.start);
                // Without the focus the look draws the selection as plain text: the plain field
                // without a selection is the reference then.
                int plainStart = focused ? sel.start : fields.length;
                std::vector<COLORREF> expected = fields.Shown(fields.plain.get(), focused, plainStart);
                ASSERT_FALSE(expected.empty());
                if (expected[0] == CLR_INVALID)
                    GTEST_SKIP() << "the display gives no pixels back";
                // The mark is one pixel wider than the selected text.
                int extra = focused ? ColumnAfter(expected, width, ::GetSysColor(COLOR_HIGHLIGHT)) : -1;
                EXPECT_EQ(Differences(shown, expected, width, extra), 0);
            }
        }
    }
}

TEST_F(EditFixture, ToolLookRequestChoosesByClass)
{
    // The class is written in lower case on purpose of the check below: the choice by class name
    // has to ignore case, as the system does.
    HWND edit2 = ::CreateWindowExW(0, L"edit", L"", WS_CHILD, 0, 0, 50, 20, host, reinterpret_cast<HMENU>(102),
                                   Self(), nullptr);
    HWND combo = ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 30, 80, 100, host,
                                   reinterpret_cast<HMENU>(103), Self(), nullptr);
    HWND button = ::CreateWindowExW(0, L"Button", L"", WS_CHILD, 0, 60, 50, 20, host, reinterpret_cast<HMENU>(104),
                                    Self(), nullptr);
    EXPECT_TRUE(zrx::ApplyControlLook(edit2));
    EXPECT_FALSE(zrx::ApplyControlLook(edit2));  // once only
    EXPECT_TRUE(zrx::ApplyControlLook(combo));
    // A combo box is replaced and not just subclassed, so the old handle is dead. The new control
    // has to be looked up by the id it took over.
    EXPECT_FALSE(::IsWindow(combo));
    HWND container = ::GetDlgItem(host, 103);
    EXPECT_TRUE(zrx::ComboLookInner(container));
    EXPECT_FALSE(zrx::ApplyControlLook(button));
    ::SendMessageW(edit2, zrx::kEditFileNameMode, 1, 0);
    ::SendMessageW(edit2, WM_CHAR, L'?', 1);
    // The dropped question mark proves that the edit look really is attached, beyond the TRUE
    // answered above.
    EXPECT_EQ(::GetWindowTextLengthW(edit2), 0);
    // The host outlives this test, so children left behind would stay on it and could be found by
    // their ids later.
    for (HWND w : {edit2, container, button})
        ::DestroyWindow(w);
}

// --- custom combo box ---------------------------------------------------------------------------

std::vector<std::pair<WORD, WORD>> g_commands;  // (id, notification)

// Records each command as id and notification code. TRUE for WM_INITDIALOG lets the dialog manager
// set the focus; FALSE for the rest leaves those messages to the default handling.
INT_PTR CALLBACK RecordingDialog(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return message == WM_INITDIALOG;
}

struct ComboFixture : ::testing::Test {
    zrx::UniqueWindow dialog;
    void SetUp() override
    {
        // Left hidden: a shown top-level window is slow to go under Wine.
        dialog.reset(zrx::CreateModelessDialog(nullptr, Self(), 4604, RecordingDialog));
        ASSERT_TRUE(dialog);
        // Creating the dialog may already have sent commands, so the record starts empty after it.
        g_commands.clear();
    }
    HWND Apply(int id) { return zrx::ApplyComboLook(dialog.get(), id); }
};

TEST_F(ComboFixture, TakesThePlaceIdAndTabOrderOfTheBox)
{
    // Handle and rectangle are taken before Apply, which destroys the old box.
    HWND old = ::GetDlgItem(dialog.get(), 4632);
    RECT oldRect;
    ::GetWindowRect(old, &oldRect);
    HWND first = Apply(4631);
    HWND second = Apply(4632);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(::GetDlgItem(dialog.get(), 4632), second);
    wchar_t name[64] = {};
    ::GetClassNameW(second, name, 64);
    EXPECT_STREQ(name, L"CTRL_COMBOBOX_CUSTOMCLASS");
    RECT r;
    ::GetWindowRect(second, &r);
    EXPECT_EQ(r.left, oldRect.left);
    EXPECT_EQ(r.top, oldRect.top);
    EXPECT_EQ(r.right - r.left, oldRect.right - oldRect.left);
    // The new control is expected to be 3 pixels taller than the box it replaces.
    EXPECT_EQ(r.bottom - r.top, oldRect.bottom - oldRect.top + 3);
    // The dialog's tab order is the order of its child windows. The replaced boxes must sit where
    // the old ones were: 4631 as the first child, 4632 right behind it.
    EXPECT_EQ(::GetWindow(dialog.get(), GW_CHILD), first);
    EXPECT_EQ(::GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_TRUE(::GetWindowLongW(second, GWL_STYLE) & WS_TABSTOP);
    // Resizing the container resizes the inner box.
    ::SetWindowPos(second, nullptr, 0, 0, 150, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT inner;
    ::GetWindowRect(zrx::ComboLookInner(second), &inner);
    EXPECT_EQ(inner.right - inner.left, 150);
}

TEST_F(ComboFixture, InnerBoxKeepsTextsAndIsDrawnByUs)
{
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    HWND inner = zrx::ComboLookInner(container);
    LONG style = ::GetWindowLongW(inner, GWL_STYLE);
    // Without CBS_HASSTRINGS an owner-drawn box keeps just a number for each item, and
    // CB_GETLBTEXT and the search below would have no texts to work on.
    EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
    EXPECT_FALSE(style & CBS_OWNERDRAWVARIABLE);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Red"));
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"None"));
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_SETITEMDATA, 0, RGB(255, 0, 0));
    wchar_t text[32] = {};
    // All messages go to the id, that is to the container, which has to hand them to the inner
    // box. The answer 4 is the length of "None"; index 1 shows that the items stay in the order
    // they were added.
    EXPECT_EQ(::SendDlgItemMessageW(dialog.get(), 4631, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, L"None");
    // The search starts at the top (-1) and ignores case, so "red" finds "Red" at index 0.
    EXPECT_EQ(::SendDlgItemMessageW(dialog.get(), 4631, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(L"red")), 0);
    EXPECT_EQ(static_cast<COLORREF>(::SendDlgItemMessageW(dialog.get(), 4631, CB_GETITEMDATA, 0, 0)), RGB(255, 0, 0));
}

TEST_F(ComboFixture, NotificationsReachTheDialogUnderTheId)
{
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    for (const wchar_t* item : {L"One", L"Two", L"Three"})
        ::SendMessageW(container, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessageW(container, CB_SETCURSEL, 0, 0);
    // The key goes to the inner box, whose notification has to come out at the dialog under id
    // 4631. CB_SETCURSEL sends no notification of its own, so a recorded CBN_SELCHANGE comes from
    // the key.
    HWND inner = zrx::ComboLookInner(container);
    ::SetFocus(inner);
    ::SendMessageW(inner, WM_KEYDOWN, VK_DOWN, 0);
    zrx::test::PumpPendingMessages();
    EXPECT_EQ(::SendMessageW(container, CB_GETCURSEL, 0, 0), 1);
    bool sawChange = false;
    for (auto [id, code] : g_commands)
        sawChange |= id == 4631 && code == CBN_SELCHANGE;
    EXPECT_TRUE(sawChange);
}

TEST_F(ComboFixture, WheelNeverTurnsTheSelectionOfAClosedBox)
{
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    for (const wchar_t* item : {L"One", L"Two", L"Three"})
        ::SendMessageW(container, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessageW(container, CB_SETCURSEL, 1, 0);
    HWND inner = zrx::ComboLookInner(container);
    RECT r;
    ::GetWindowRect(inner, &r);
    LPARAM over = MAKELPARAM(r.left + 5, r.top + 5);
    // Up, down, down does not cancel out: a box that followed the wheel would go from item 1 to 0,
    // 1 and 2. The message is sent to both windows, because either could be the one that lets it
    // through.
    for (HWND to : {inner, container})
        for (short delta : {WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA})
            ::SendMessageW(to, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), over);
    EXPECT_EQ(::SendMessageW(container, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboFixture, EditPartGetsTheLookAndItsEnterTarget)
{
    HWND container = Apply(4632);
    ASSERT_TRUE(container);
    // The edit part of a drop-down box is a child of the inner box, two levels below the
    // container.
    HWND edit = ::GetWindow(zrx::ComboLookInner(container), GW_CHILD);
    ASSERT_TRUE(edit);
    ::SendMessageW(container, zrx::kComboEnterTarget, 1390, reinterpret_cast<LPARAM>(dialog.get()));
    ::SendMessageW(edit, zrx::kEditFileNameMode, 1, 0);
    // The a and b are typed, the question mark is dropped by file-name mode and the final return
    // posts the command. File-name mode is switched on after the target was set and must not lose
    // it.
    for (wchar_t c : std::wstring(L"a?b\r"))
        ::SendMessageW(edit, WM_CHAR, c, 1);
    wchar_t text[32] = {};
    ::GetWindowTextW(container, text, 32);
    // Read through the container, so this also shows that it answers with the text of the box
    // inside.
    EXPECT_STREQ(text, L"ab");
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, dialog.get(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1390u);
}

// Looks at the window's own style bit. IsWindowVisible would also ask the parents, and the dialog
// stays hidden here, so it would be false in each case.
bool HasVisibleStyle(HWND window) { return (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The dialog addresses the control by its id; what it does to it must reach the box the user sees.
TEST_F(ComboFixture, VisibilityAndEnabledStateReachTheInnerBox)
{
    const struct { const char* name; DWORD style; bool visible; bool enabled; } cases[] = {
        {"drop-down list, shown and enabled", CBS_DROPDOWNLIST | WS_VISIBLE, true, true},
        {"drop-down list, hidden", CBS_DROPDOWNLIST, false, true},
        {"drop-down list, disabled", CBS_DROPDOWNLIST | WS_VISIBLE | WS_DISABLED, true, false},
        {"drop-down, hidden and disabled", CBS_DROPDOWN | WS_DISABLED, false, false},
        {"drop-down, shown and enabled", CBS_DROPDOWN | WS_VISIBLE, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_TABSTOP | c.style, 6, 100, 120, 100, dialog.get(),
                          reinterpret_cast<HMENU>(4650), Self(), nullptr);
        HWND container = Apply(4650);
        ASSERT_TRUE(container);
        HWND inner = zrx::ComboLookInner(container);
        // Null for a drop-down list, which has no edit part; the check in the lambda below leaves
        // it out then.
        HWND edit = ::GetWindow(inner, GW_CHILD);
        // Container and inner box must agree in both states. For the edit part just the enabled
        // state is compared.
        auto expect = [&](bool visible, bool enabled) {
            EXPECT_EQ(HasVisibleStyle(container), visible);
            EXPECT_EQ(HasVisibleStyle(inner), visible);
            EXPECT_EQ(::IsWindowEnabled(container) != FALSE, enabled);
            EXPECT_EQ(::IsWindowEnabled(inner) != FALSE, enabled);
            if (edit) {
                EXPECT_EQ(::IsWindowEnabled(edit) != FALSE, enabled);
            }
        };
        {
            SCOPED_TRACE("as replaced");
            expect(c.visible, c.enabled);
        }
        // Each state is turned to its opposite and back, so showing, hiding, enabling and
        // disabling are all exercised in each case, whatever state the box started in.
        for (bool flip : {true, false}) {
            SCOPED_TRACE(flip ? "flipped by id" : "flipped back by id");
            bool visible = flip ? !c.visible : c.visible;
            bool enabled = flip ? !c.enabled : c.enabled;
            ::ShowWindow(::GetDlgItem(dialog.get(), 4650), visible ? SW_SHOW : SW_HIDE);
            ::EnableWindow(::GetDlgItem(dialog.get(), 4650), enabled);
            expect(visible, enabled);
        }
        ::DestroyWindow(container);
    }
}

// Draws one item into a bitmap and reads pixels back.
struct ItemCanvas {
    // Members are destroyed in reverse order, the bitmap before the device context. The destructor
    // body runs before that and selects the old bitmap back, because a bitmap that is still
    // selected cannot be deleted.
    zrx::UniqueMemoryDC dc{::CreateCompatibleDC(nullptr)};
    zrx::UniqueBitmap bitmap;
    HGDIOBJ old = nullptr;
    ItemCanvas()
    {
        BITMAPINFO bi{};
        // The negative height puts row 0 at the top, matching the item's coordinates, and 32 bits
        // per pixel give colours back without rounding.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -20, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap.reset(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        old = ::SelectObject(dc.get(), bitmap.get());
    }
    ~ItemCanvas() { ::SelectObject(dc.get(), old); }
    COLORREF At(int x, int y) { return ::GetPixel(dc.get(), x, y); }
};

// Fills in by hand what the system would pass with WM_DRAWITEM, so one item can be drawn in a
// chosen state without a visible list. The item covers the whole 120 by 20 canvas.
DRAWITEMSTRUCT Item(UINT type, HWND control, HDC dc, UINT id, UINT state, ULONG_PTR data)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = type;
    item.itemID = id;
    item.itemState = state;
    item.hwndItem = control;
    item.hDC = dc;
    item.rcItem = {0, 0, 120, 20};
    item.itemData = data;
    return item;
}

// The darkest pixel of the closed box's field, drawn into a bitmap as the box paints itself.
int DarkestInField(HWND inner)
{
    RECT client;
    ::GetClientRect(inner, &client);
    zrx::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    zrx::UniqueBitmap bitmap(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The box paints into this bitmap on request, so windows lying over it on screen make no
    // difference. A fresh bitmap is black, which is why the background is asked for as well:
    // unpainted pixels would count as the darkest.
    HGDIOBJ old = ::SelectObject(dc.get(), bitmap.get());
    ::SendMessageW(inner, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    // The field lies left of the drop button.
    int darkest = 255;
    int buttonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // Three pixels at each edge and the drop button are left out, as the frame and the arrow are
    // dark too and would hide what the text does.
    for (int y = 3; y < client.bottom - 3; ++y)
        for (int x = 3; x < client.right - buttonWidth - 3; ++x) {
            COLORREF p = ::GetPixel(dc.get(), x, y);
            darkest = std::min(darkest, (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3);
        }
    ::SelectObject(dc.get(), old);
    return darkest;
}

TEST_F(ComboFixture, DisabledBoxShowsItsTextGreyed)
{
    // A hidden box does not draw its field at all.
    ::ShowWindow(dialog.get(), SW_SHOWNA);
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    ::SendMessageW(container, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"WWWWWWWW"));
    ::SendMessageW(container, CB_SETCURSEL, 0, 0);
    HWND inner = zrx::ComboLookInner(container);
    int grey = GetRValue(::GetSysColor(COLOR_GRAYTEXT));
    // The last round shows that the grey goes away again. The limit follows the system's colour:
    // with a grey of 109, no pixel of the disabled text may average below 93, while black text has
    // to fall below 32.
    for (bool enabled : {true, false, true}) {
        ::EnableWindow(::GetDlgItem(dialog.get(), 4631), enabled);
        int darkest = DarkestInField(inner);
        if (enabled)
            EXPECT_LT(darkest, 32) << "black text while enabled";
        else
            EXPECT_GE(darkest, grey - 16) << "greyed text while disabled";
    }
}

TEST_F(ComboFixture, SwatchItemsShowTheirColourOrARedCross)
{
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    HWND inner = zrx::ComboLookInner(container);
    ::SendMessageW(container, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Colour"));
    ::SendMessageW(container, zrx::kComboItemMode, zrx::kComboSwatches, 0);
    EXPECT_TRUE(zrx::IsComboSwatchMode(container));
    // Changed after the look was applied and still expected in the selected item below: items use
    // the colour in force when they are drawn.
    zrx::Ui().selectionColour = RGB(0, 0, 160);
    {
        ItemCanvas canvas;
        DRAWITEMSTRUCT none = Item(ODT_COMBOBOX, inner, canvas.dc.get(), 0, 0, zrx::kNoColour);
        zrx::DrawLookItem(&none);
        EXPECT_EQ(canvas.At(1, 10), RGB(0, 0, 0));        // frame
        EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));   // left unfilled
        // Follows the falling-left diagonal through the swatch, accepting either of two
        // neighbouring pixels in each of 16 columns. Twelve hits are enough, so the exact start
        // and end of the line do not matter.
        int redOnDiagonal = 0;
        for (int x = 2; x < 18; ++x)
            redOnDiagonal += canvas.At(x, 19 - x) == RGB(255, 0, 0) || canvas.At(x, 18 - x) == RGB(255, 0, 0);
        EXPECT_GE(redOnDiagonal, 12);
        EXPECT_EQ(canvas.At(110, 2), RGB(255, 255, 255)); // item background
    }
    {
        ItemCanvas canvas;
        // In swatch mode the item data is the colour itself. The selection colour fills the row
        // around the swatch but not the swatch.
        DRAWITEMSTRUCT green = Item(ODT_COMBOBOX, inner, canvas.dc.get(), 0, ODS_SELECTED, RGB(0, 128, 0));
        zrx::DrawLookItem(&green);
        EXPECT_EQ(canvas.At(5, 5), RGB(0, 128, 0));
        EXPECT_EQ(canvas.At(110, 2), RGB(0, 0, 160));      // selected
    }
    {
        ItemCanvas canvas;
        // An itemID of -1 means that there is no item to draw, so no text or swatch may be looked
        // up for it.
        DRAWITEMSTRUCT field = Item(ODT_COMBOBOX, inner, canvas.dc.get(), static_cast<UINT>(-1), 0x1000, 0);
        zrx::DrawLookItem(&field);
        EXPECT_EQ(canvas.At(60, 10), RGB(0xF0, 0xF0, 0xF0));  // empty selection field
    }
    // The colours are shared by the whole test program, so the value other tests expect is put
    // back.
    zrx::Ui().selectionColour = RGB(51, 153, 255);
}

TEST_F(ComboFixture, ListBoxItemsUseTheSelectionColour)
{
    HWND list = ::GetDlgItem(dialog.get(), 4633);
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Entry"));
    ItemCanvas canvas;
    DRAWITEMSTRUCT item = Item(ODT_LISTBOX, list, canvas.dc.get(), 0, ODS_SELECTED, 0);
    zrx::DrawLookItem(&item);
    // Sampled in the far upper right, away from the short text, where just the background shows.
    EXPECT_EQ(canvas.At(118, 1), zrx::Ui().selectionColour);
}

// --- list look ----------------------------------------------------------------------------------

int g_listMode = 0;
// The answer of DrawListLook tells the list which drawing stages to report next, so it must be
// returned as the message result and not be replaced by a default.
LRESULT CALLBACK ListParent(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CUSTOMDRAW)
        return zrx::DrawListLook(reinterpret_cast<NMLVCUSTOMDRAW*>(lp), RGB(200, 0, 0), g_listMode);
    return ::DefWindowProcW(w, m, wp, lp);
}

TEST(ListLookGui, FocusedRowIsMarkedAcrossOrInTheFirstColumn)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ListParent;
    wc.hInstance = Self();
    wc.lpszClassName = L"DialogKitListParent";
    ::RegisterClassW(&wc);
    HWND parent = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, SharedHost(),
                                    nullptr, Self(), nullptr);
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                                  300, 200, parent, nullptr, Self(), nullptr);
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ::SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    ::SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW column{LVCF_WIDTH | LVCF_TEXT, 0, 120, const_cast<wchar_t*>(L"Column")};
        ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    LVITEMW item{LVIF_TEXT, 0, 0, 0, 0, const_cast<wchar_t*>(L"WWWWWWWWWW")};
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    ::SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    ::SetFocus(list);
    // The rectangle is also the input of LVM_GETSUBITEMRECT: left holds the wanted part and top
    // the column, here the second one.
    RECT second{LVIR_LABEL};
    second.top = 1;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&second));
    const struct { int mode; bool marked; } cases[] = {{0, true}, {-1, false}};
    for (const auto& c : cases) {
        // The mode is read during drawing, so it is set before the forced repaint that follows.
        g_listMode = c.mode;
        ::InvalidateRect(list, nullptr, TRUE);
        ::UpdateWindow(list);
        int red = 0;
        int redFirst = 0;
        {
            zrx::WindowDC dc(list);
            int y = (second.top + second.bottom) / 2;
            // Counts along the middle of the row, since letters may cover single pixels. The
            // columns are 120 wide, so x runs from about 122 to 159 in the second one and x - 100
            // falls at about 22 to 59 in the first.
            for (int x = second.left + 2; x < second.left + 40; ++x) {
                red += ::GetPixel(dc.get(), x, y) == RGB(200, 0, 0);
                redFirst += ::GetPixel(dc.get(), x - 100, y) == RGB(200, 0, 0);
            }
        }
        EXPECT_EQ(red > 0, c.marked) << "mode " << c.mode << ", red pixels " << red;
        EXPECT_GT(redFirst, 0) << "mode " << c.mode;
    }
    ::DestroyWindow(parent);
}

// --- command link and tip window ----------------------------------------------------------------

TEST_F(ComboFixture, CommandLinkTakesTheButtonsPlace)
{
    // The rectangle is taken first, because the link is expected to replace this button under the
    // same id, place and text.
    HWND button = ::GetDlgItem(dialog.get(), 4634);
    RECT before;
    ::GetWindowRect(button, &before);
    HWND link = zrx::ReplaceWithCommandLink(button);
    ASSERT_TRUE(link);
    wchar_t name[64] = {};
    ::GetClassNameW(link, name, 64);
    EXPECT_STREQ(name, L"QXCMDLINKBTN");
    EXPECT_EQ(::GetDlgItem(dialog.get(), 4634), link);
    wchar_t text[64] = {};
    ::GetWindowTextW(link, text, 64);
    EXPECT_STREQ(text, L"Command");
    RECT after;
    ::GetWindowRect(link, &after);
    EXPECT_TRUE(::EqualRect(&before, &after));
    EXPECT_EQ(::GetFocus(), link);  // a default command link
    ::SendMessageW(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(L"Deleted files will be saved to the trash."));
    ::SendMessageW(link, BM_CLICK, 0, 0);
    ASSERT_FALSE(g_commands.empty());
    // Looks at the last command, so notifications recorded earlier, for example while the focus
    // moved, do not matter.
    EXPECT_EQ(g_commands.back(), std::make_pair(WORD(4634), WORD(BN_CLICKED)));

    // The counterpart to the default link above: an ordinary command link must not pull the focus
    // to itself when it is replaced.
    HWND plain = ::CreateWindowExW(0, L"BUTTON", L"Other", WS_CHILD | WS_VISIBLE | BS_COMMANDLINK, 130, 40, 60, 20,
                                   dialog.get(), reinterpret_cast<HMENU>(4640), Self(), nullptr);
    HWND other = zrx::ReplaceWithCommandLink(plain);
    ASSERT_TRUE(other);
    EXPECT_NE(::GetFocus(), other);
}

TEST(TipWindowGui, ClassesStylesAndFont)
{
    HWND owner = SharedHost();
    const struct { DWORD flags; const wchar_t* cls; bool layered; } cases[] = {
        {0x2010B, L"QXTOOLTIPS", true},
        {zrx::kTipShadow, L"QXTOOLTIPSSHADOW", false},
    };
    for (const auto& c : cases) {
        zrx::UniqueWindow tip(zrx::CreateTipWindow(owner, Self(), c.flags));
        ASSERT_TRUE(tip);
        wchar_t name[64] = {};
        ::GetClassNameW(tip.get(), name, 64);
        EXPECT_STREQ(name, c.cls);
        LONG ex = ::GetWindowLongW(tip.get(), GWL_EXSTYLE);
        EXPECT_TRUE(ex & WS_EX_TOPMOST);
        // The layered kind needs both bits, so that clicks fall through it. The shadow kind must
        // not have the pair.
        EXPECT_EQ((ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT), c.layered);
        if (c.layered) {
            BYTE alpha = 0;
            DWORD flags = 0;
            EXPECT_TRUE(::GetLayeredWindowAttributes(tip.get(), nullptr, &alpha, &flags));
            EXPECT_TRUE(flags & LWA_ALPHA);
            EXPECT_EQ(alpha, 254);
        }
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(tip.get(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
        // A positive height is that of the whole character cell; a negative one would mean the
        // characters alone.
        EXPECT_EQ(lf.lfHeight, 21);
        EXPECT_EQ(lf.lfWeight, FW_NORMAL);
        EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_NE(lf.lfFaceName[0], L'\0');
        zrx::ShowTipWindow(tip.get(), L"A rather long file name.txt", {200, 200});
        EXPECT_TRUE(::IsWindowVisible(tip.get()));
        RECT r;
        ::GetWindowRect(tip.get(), &r);
        EXPECT_EQ(r.left, 200);
        // The window has to grow with its text; the left edge stays at the point that was asked
        // for.
        EXPECT_GT(r.right - r.left, 50);
        zrx::HideTipWindow(tip.get());
        EXPECT_FALSE(::IsWindowVisible(tip.get()));
    }
}

} // namespace
