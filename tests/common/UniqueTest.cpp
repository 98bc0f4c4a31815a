/*
 * Checks that the owning wrapper closes what it holds exactly once, whether it is moved, reset,
 * released or destroyed.
 */
#include <gtest/gtest.h>

#include "common/WinHandles.h"

namespace {

int g_closed = 0;
struct CountingTraits {
    using type = int;
    static int invalid() { return -1; }
    static void close(int) { ++g_closed; }
};

TEST(Unique, ReleasesOnceThroughMovesAndResets)
{
    g_closed = 0;
    {
        zrx::Unique<CountingTraits> a(5);
        zrx::Unique<CountingTraits> b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 5);
        // Taking over 6 closes the 5 held so far, hence the count of 1.
        b.reset(6);
        EXPECT_EQ(g_closed, 1);
        // After release the caller owns the value, so the end of the scope must not raise the
        // count.
        int raw = b.release();
        EXPECT_EQ(raw, 6);
    }
    EXPECT_EQ(g_closed, 1);
}

TEST(Unique, OwnsARealWin32Handle)
{
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        zrx::UniqueHandle event(raw);
        ASSERT_TRUE(event);
        DWORD flags = 0;
        EXPECT_TRUE(::GetHandleInformation(raw, &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(raw, &flags));
}

} // namespace
