/*
 * Checks that RequestMainWindowClose destroys the window at once when no PumpingOperation is
 * alive. Otherwise it sets the abort flags of the nested operations, and the close waits until the
 * outermost object leaves its scope.
 */
#include "zrx/core/PumpingOperation.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

HWND MessageWindow() { return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

TEST(PumpingOperationTest, CloseWithoutOperationDestroysAtOnce)
{
    HWND window = MessageWindow();
    RequestMainWindowClose(window);
    EXPECT_FALSE(::IsWindow(window));
}

TEST(PumpingOperationTest, CloseDuringOperationAbortsItAndClosesAfterwards)
{
    HWND window = MessageWindow();
    std::atomic<LONG> outerAbort{0}, innerAbort{0};
    {
        PumpingOperation outer(&outerAbort);
        {
            PumpingOperation inner(&innerAbort);
            RequestMainWindowClose(window);
            EXPECT_TRUE(::IsWindow(window));
            EXPECT_EQ(innerAbort.load(), 1);
            EXPECT_EQ(outerAbort.load(), 1);
        }
        EXPECT_TRUE(CloseDeferred());  // only the outermost posts the close
    }
    EXPECT_FALSE(CloseDeferred());
    MSG msg;
    // The deferred close is only a posted WM_CLOSE, so the window must still exist here: nothing
    // has dispatched that message yet.
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_TRUE(::IsWindow(window));
    ::DestroyWindow(window);
}

} // namespace
} // namespace zrx
