/*
 * Covers the capped list of startup messages and the message pump. The list is shared state, so
 * its test clears it before and after. The pump tests give PumpMessages a window and a quit on the
 * same thread, then check that the quit is still queued with its exit code. They also remove that
 * quit, or it would end the next message loop on this thread.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "zrx/core/StartupScreen.h"

namespace {

TEST(StartupMessages, LinesAreCutAndTheListIsCapped)
{
    zrx::ClearStartupMessages();
    // The answer is the index of the new line, here 0, and the text is cut from 80 to 63
    // characters.
    EXPECT_EQ(zrx::AddStartupMessage(std::wstring(80, L'x')), 0u);
    EXPECT_EQ(zrx::StartupMessages()[0].size(), 63u);
    // Indexes 1 to 25 fill the list to its limit of 26. The refused line below answers 26, which
    // is no valid index.
    for (size_t i = 1; i < 26; ++i)
        EXPECT_EQ(zrx::AddStartupMessage(L"line " + std::to_wstring(i)), i);
    // Full: nothing is added and the answer says so.
    EXPECT_EQ(zrx::AddStartupMessage(L"one too many"), 26u);
    EXPECT_EQ(zrx::StartupMessages().size(), 26u);

    // Replacing a line cuts it in the same way: 24 + 70 = 94 characters become 63.
    zrx::SetStartupMessage(3, L"Searching drives... done" + std::wstring(70, L'.'));
    EXPECT_EQ(zrx::StartupMessages()[3].substr(0, 24), L"Searching drives... done");
    EXPECT_EQ(zrx::StartupMessages()[3].size(), 63u);
    // Index 26 is one past the end, so the call changes nothing and does not append.
    zrx::SetStartupMessage(26, L"ignored");
    EXPECT_EQ(zrx::StartupMessages().size(), 26u);
    zrx::ClearStartupMessages();
}

TEST(PumpMessages, DispatchesEverythingButLeavesTheQuitMessage)
{
    // Static because a lambda used as a window procedure cannot capture a local variable.
    static int seen = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 7)
            ++seen;
        return ::DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PumpTestWindow";
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    seen = 0;
    ::PostMessageW(window, WM_USER + 7, 0, 0);
    ::PostMessageW(window, WM_USER + 7, 0, 0);
    ::PostQuitMessage(5);
    zrx::PumpMessages();
    // The quit is handed out only after the posted messages, so both have been dispatched by the
    // time the pump meets it.
    EXPECT_EQ(seen, 2);
    MSG message;
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 5u);
    ::DestroyWindow(window);
}

// Global because the hook procedure has no parameter through which the test could pass its own
// data.
HWND g_paintWindow = nullptr;
bool g_quitPosted = false;

// Called for every message a peek or get hands out, removed or only looked at.
LRESULT CALLBACK PostQuitWhenThePaintIsSeen(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    // The flag keeps the quit to a single post, since the same paint may come by twice, once when
    // looked at and once when removed.
    if (code == HC_ACTION && message->message == WM_PAINT && message->hwnd == g_paintWindow && !g_quitPosted) {
        g_quitPosted = true;
        ::PostQuitMessage(9);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(PumpMessages, KeepsAQuitThatComesUpWhileItPumps)
{
    // A quit outranks a paint: posted while the pump looks at a paint, it is the next message the
    // queue hands out. The pump must put it back, with its exit code, not dispatch it into nothing.
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // BeginPaint validates the window. Without it Windows would keep producing WM_PAINT and
        // the queue would never run empty.
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            ::BeginPaint(w, &ps);
            ::EndPaint(w, &ps);
            return 0;
        }
        return ::DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PumpQuitTestWindow";
    ::RegisterClassW(&wc);
    // It has to be visible, because a hidden or message-only window gets no WM_PAINT and the hook
    // would never fire.
    HWND window = ::CreateWindowW(wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    g_paintWindow = window;
    g_quitPosted = false;
    // Installed for this thread only, so no module handle is needed, and only after the two
    // globals it reads are set.
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, PostQuitWhenThePaintIsSeen, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ::InvalidateRect(window, nullptr, FALSE);
    zrx::PumpMessages();
    ::UnhookWindowsHookEx(hook);
    // Confirms that the hook really met the paint, so a failure below can be put down to the pump.
    EXPECT_TRUE(g_quitPosted);
    MSG message{};
    bool quit = false;
    // Other messages may come out before the quit, so they are dispatched along the way. The break
    // leaves message holding the quit, whose exit code is checked next.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            break;
        }
        ::DispatchMessageW(&message);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(message.wParam, 9u);
    ::DestroyWindow(window);
}

} // namespace
