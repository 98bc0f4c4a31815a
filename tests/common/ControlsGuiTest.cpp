#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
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

namespace {

HMODULE Self() { return ::GetModuleHandleW(nullptr); }

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A top-level window costs Wine seconds to take down without a window manager, so the tests share
// one host and give it fresh children.
HWND SharedHost()
{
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
int g_progressPaints = 0;
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++g_progressPaints;
    return ::CallWindowProcW(g_progressNext, window, message, wParam, lParam);
}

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
    int PaintsAfter(UINT message, WPARAM wParam, LPARAM lParam)
    {
        Pump();
        g_progressPaints = 0;
        ::SendMessageW(bar, message, wParam, lParam);
        Pump();
        return g_progressPaints;
    }
    void CountPaintsFromNowOn()
    {
        g_progressNext = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
    }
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
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    ::SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 60));
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 10);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 60);
    ::SendMessageW(bar, zrx::kProgressFullScreenRange, 0, 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), ::GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(ProgressFixture, PercentMessageTakesAFloat)
{
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 200);
    ::SendMessageW(bar, zrx::kProgressSetPercent, zrx::PercentParam(25.0f), 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 50);
    ::SendMessageW(bar, zrx::kProgressSetPercent, zrx::PercentParam(99.5f), 0);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 199);
}

// Runs the thread's messages for `ms`, waking for each one as it comes.
void PumpFor(DWORD ms)
{
    ULONGLONG end = ::GetTickCount64() + ms;
    for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        Pump();
    }
}

TEST_F(ProgressFixture, AnimationRepaintsUntilItStops)
{
    CountPaintsFromNowOn();
    Pump();
    g_progressPaints = 0;
    ::SendMessageW(bar, zrx::kProgressAnimate, MAKEWPARAM(40, 6), 7);
    zrx::ProgressState* state = zrx::FindProgressState(bar);
    EXPECT_EQ(state->animation.parameter, 7);
    EXPECT_EQ(state->animation.interval, 40u);
    EXPECT_EQ(state->animation.step, 6);
    // Its timer repaints the bar every 40 ms while it runs, nothing else asks for a paint.
    for (ULONGLONG end = ::GetTickCount64() + 3000; g_progressPaints < 4 && ::GetTickCount64() < end;)
        PumpFor(10);
    EXPECT_GE(g_progressPaints, 4);

    ::SendMessageW(bar, zrx::kProgressAnimate, 0, 0);
    EXPECT_EQ(state->animation.parameter, 0);
    Pump();
    g_progressPaints = 0;
    PumpFor(200);
    EXPECT_EQ(g_progressPaints, 0);
}

TEST_F(ProgressFixture, DrawsTheFilledPartAndTheRest)
{
    ::SendMessageW(bar, PBM_SETPOS, 50, 1);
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
        edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 20, host,
                                 reinterpret_cast<HMENU>(100), Self(), nullptr);
        ASSERT_TRUE(zrx::ApplyEditLook(host, 100));
    }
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
        allowed->assign(allowed->size(), L'x');
        replaced->assign(replaced->size(), L'y');
    }
    EXPECT_EQ(Type(L"1bg"), L"1B");
    EXPECT_EQ(Type(L"\b"), L"1");
}

TEST_F(EditFixture, FileNameModeDropsNameCharacters)
{
    ::SendMessageW(edit, zrx::kEditFileNameMode, 1, 0);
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
    ASSERT_TRUE(::PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1390u);
    EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), edit);
}

int g_wheels = 0;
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
    RECT r;
    ::GetWindowRect(edit, &r);
    LPARAM inside = MAKELPARAM(r.left + 5, r.top + 5);
    LPARAM outside = MAKELPARAM(r.right + 50, r.bottom + 50);
    g_wheels = 0;
    ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), outside);  // no target yet
    ::SendMessageW(edit, zrx::kLookWheelTarget, reinterpret_cast<WPARAM>(target.get()), 0);
    ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), inside);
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

TEST_F(EditFixture, ToolLookRequestChoosesByClass)
{
    HWND edit2 = ::CreateWindowExW(0, L"edit", L"", WS_CHILD, 0, 0, 50, 20, host, reinterpret_cast<HMENU>(102),
                                   Self(), nullptr);
    HWND combo = ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 30, 80, 100, host,
                                   reinterpret_cast<HMENU>(103), Self(), nullptr);
    HWND button = ::CreateWindowExW(0, L"Button", L"", WS_CHILD, 0, 60, 50, 20, host, reinterpret_cast<HMENU>(104),
                                    Self(), nullptr);
    EXPECT_TRUE(zrx::ApplyControlLook(edit2));
    EXPECT_FALSE(zrx::ApplyControlLook(edit2));  // once only
    EXPECT_TRUE(zrx::ApplyControlLook(combo));
    EXPECT_FALSE(::IsWindow(combo));
    HWND container = ::GetDlgItem(host, 103);
    EXPECT_TRUE(zrx::ComboLookInner(container));
    EXPECT_FALSE(zrx::ApplyControlLook(button));
    ::SendMessageW(edit2, zrx::kEditFileNameMode, 1, 0);
    ::SendMessageW(edit2, WM_CHAR, L'?', 1);
    EXPECT_EQ(::GetWindowTextLengthW(edit2), 0);
    for (HWND w : {edit2, container, button})
        ::DestroyWindow(w);
}

// --- custom combo box ---------------------------------------------------------------------------

std::vector<std::pair<WORD, WORD>> g_commands;  // (id, notification)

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
        g_commands.clear();
    }
    HWND Apply(int id) { return zrx::ApplyComboLook(dialog.get(), id); }
};

TEST_F(ComboFixture, TakesThePlaceIdAndTabOrderOfTheBox)
{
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
    EXPECT_EQ(r.bottom - r.top, oldRect.bottom - oldRect.top + 3);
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
    EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
    EXPECT_FALSE(style & CBS_OWNERDRAWVARIABLE);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Red"));
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"None"));
    ::SendDlgItemMessageW(dialog.get(), 4631, CB_SETITEMDATA, 0, RGB(255, 0, 0));
    wchar_t text[32] = {};
    EXPECT_EQ(::SendDlgItemMessageW(dialog.get(), 4631, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, L"None");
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
    HWND inner = zrx::ComboLookInner(container);
    ::SetFocus(inner);
    ::SendMessageW(inner, WM_KEYDOWN, VK_DOWN, 0);
    Pump();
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
    for (HWND to : {inner, container})
        for (short delta : {WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA})
            ::SendMessageW(to, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), over);
    EXPECT_EQ(::SendMessageW(container, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboFixture, EditPartGetsTheLookAndItsEnterTarget)
{
    HWND container = Apply(4632);
    ASSERT_TRUE(container);
    HWND edit = ::GetWindow(zrx::ComboLookInner(container), GW_CHILD);
    ASSERT_TRUE(edit);
    ::SendMessageW(container, zrx::kComboEnterTarget, 1390, reinterpret_cast<LPARAM>(dialog.get()));
    ::SendMessageW(edit, zrx::kEditFileNameMode, 1, 0);
    for (wchar_t c : std::wstring(L"a?b\r"))
        ::SendMessageW(edit, WM_CHAR, c, 1);
    wchar_t text[32] = {};
    ::GetWindowTextW(container, text, 32);
    EXPECT_STREQ(text, L"ab");
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, dialog.get(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1390u);
}

// Draws one item into a bitmap and reads pixels back.
struct ItemCanvas {
    zrx::UniqueMemoryDC dc{::CreateCompatibleDC(nullptr)};
    zrx::UniqueBitmap bitmap;
    HGDIOBJ old = nullptr;
    ItemCanvas()
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -20, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap.reset(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        old = ::SelectObject(dc.get(), bitmap.get());
    }
    ~ItemCanvas() { ::SelectObject(dc.get(), old); }
    COLORREF At(int x, int y) { return ::GetPixel(dc.get(), x, y); }
};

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

TEST_F(ComboFixture, SwatchItemsShowTheirColourOrARedCross)
{
    HWND container = Apply(4631);
    ASSERT_TRUE(container);
    HWND inner = zrx::ComboLookInner(container);
    ::SendMessageW(container, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Colour"));
    ::SendMessageW(container, zrx::kComboItemMode, zrx::kComboSwatches, 0);
    EXPECT_TRUE(zrx::IsComboSwatchMode(container));
    zrx::Ui().selectionColour = RGB(0, 0, 160);
    {
        ItemCanvas canvas;
        DRAWITEMSTRUCT none = Item(ODT_COMBOBOX, inner, canvas.dc.get(), 0, 0, zrx::kNoColour);
        zrx::DrawLookItem(&none);
        EXPECT_EQ(canvas.At(1, 10), RGB(0, 0, 0));        // frame
        EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));   // left unfilled
        int redOnDiagonal = 0;
        for (int x = 2; x < 18; ++x)
            redOnDiagonal += canvas.At(x, 19 - x) == RGB(255, 0, 0) || canvas.At(x, 18 - x) == RGB(255, 0, 0);
        EXPECT_GE(redOnDiagonal, 12);
        EXPECT_EQ(canvas.At(110, 2), RGB(255, 255, 255)); // item background
    }
    {
        ItemCanvas canvas;
        DRAWITEMSTRUCT green = Item(ODT_COMBOBOX, inner, canvas.dc.get(), 0, ODS_SELECTED, RGB(0, 128, 0));
        zrx::DrawLookItem(&green);
        EXPECT_EQ(canvas.At(5, 5), RGB(0, 128, 0));
        EXPECT_EQ(canvas.At(110, 2), RGB(0, 0, 160));      // selected
    }
    {
        ItemCanvas canvas;
        DRAWITEMSTRUCT field = Item(ODT_COMBOBOX, inner, canvas.dc.get(), static_cast<UINT>(-1), 0x1000, 0);
        zrx::DrawLookItem(&field);
        EXPECT_EQ(canvas.At(60, 10), RGB(0xF0, 0xF0, 0xF0));  // empty selection field
    }
    zrx::Ui().selectionColour = RGB(51, 153, 255);
}

TEST_F(ComboFixture, ListBoxItemsUseTheSelectionColour)
{
    HWND list = ::GetDlgItem(dialog.get(), 4633);
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Entry"));
    ItemCanvas canvas;
    DRAWITEMSTRUCT item = Item(ODT_LISTBOX, list, canvas.dc.get(), 0, ODS_SELECTED, 0);
    zrx::DrawLookItem(&item);
    EXPECT_EQ(canvas.At(118, 1), zrx::Ui().selectionColour);
}

// --- list look ----------------------------------------------------------------------------------

int g_listMode = 0;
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
    RECT second{LVIR_LABEL};
    second.top = 1;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&second));
    const struct { int mode; bool marked; } cases[] = {{0, true}, {-1, false}};
    for (const auto& c : cases) {
        g_listMode = c.mode;
        ::InvalidateRect(list, nullptr, TRUE);
        ::UpdateWindow(list);
        int red = 0;
        int redFirst = 0;
        {
            zrx::WindowDC dc(list);
            int y = (second.top + second.bottom) / 2;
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
    EXPECT_EQ(g_commands.back(), std::make_pair(WORD(4634), WORD(BN_CLICKED)));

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
        EXPECT_EQ(lf.lfHeight, 21);
        EXPECT_EQ(lf.lfWeight, FW_NORMAL);
        EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_NE(lf.lfFaceName[0], L'\0');
        zrx::ShowTipWindow(tip.get(), L"A rather long file name.txt", {200, 200});
        EXPECT_TRUE(::IsWindowVisible(tip.get()));
        RECT r;
        ::GetWindowRect(tip.get(), &r);
        EXPECT_EQ(r.left, 200);
        EXPECT_GT(r.right - r.left, 50);
        zrx::HideTipWindow(tip.get());
        EXPECT_FALSE(::IsWindowVisible(tip.get()));
    }
}

} // namespace
