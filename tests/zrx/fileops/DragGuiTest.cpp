// A whole drag inside the program, headless: the drag loop ends at once with the buttons up and
// drops onto the window under the pointer, whose target posts the list to its receiver.
#include <gtest/gtest.h>

#include <shellapi.h>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/fileops/DragStart.h"
#include "zrx/fileops/DropFiles.h"
#include "zrx/fileops/OddDropTarget.h"

namespace zrx {
namespace {

TEST(DragGui, ADragOfTwoEntriesReachesTheTargetUnderThePointerAsACopy)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    UniqueWindow window(::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 200, 200, 300, 300,
                                          nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    test::PumpPendingMessages();
    ASSERT_TRUE(::SetCursorPos(350, 300));
    POINT at{};
    ::GetCursorPos(&at);
    ASSERT_EQ(::WindowFromPoint(at), window.get()) << at.x << "," << at.y;
    int entered = 0;
    ASSERT_TRUE(RegisterDropTarget(window.get(), window.get(),
                                   DropTargetSeams{[] { return true; }, [&](bool over) { entered += over; }}));

    DWORD effect = StartDrag(L"C:\\src\\", {{L"a.txt", false}, {L"sub", true}});
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_GE(entered, 1);
    MSG message{};
    ASSERT_TRUE(::PeekMessageW(&message, window.get(), WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP drop = reinterpret_cast<HDROP>(message.wParam);
    POINT point{};
    ::DragQueryPoint(drop, &point);
    EXPECT_EQ(ReadDropPaths(static_cast<HGLOBAL>(drop)), (std::vector<std::wstring>{L"C:\\src\\a.txt", L"C:\\src\\sub\\"}));
    EXPECT_EQ(point.x, 150);
    EXPECT_EQ(point.y, 100);
    ::DragFinish(drop);

    // Nothing under the pointer takes it: no effect, nothing posted.
    RevokeDropTarget(window.get());
    EXPECT_EQ(StartDrag(L"C:\\src\\", {{L"a.txt", false}}), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_FALSE(::PeekMessageW(&message, window.get(), WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(StartDrag(L"C:\\src\\", {}), static_cast<DWORD>(DROPEFFECT_NONE));
    window.reset();
    ::OleUninitialize();
}

} // namespace
} // namespace zrx
