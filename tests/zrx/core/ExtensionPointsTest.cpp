// Extension points that several features plug into: none may silently replace another.
#include "zrx/core/CommandStates.h"
#include "zrx/core/HookList.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/MessageRouter.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/ViewToggles.h"

#include <gtest/gtest.h>

#include <string>

namespace zrx {
namespace {

// Turns a number into a window handle for comparing. The tests create no window for it, so code
// that gets one must not depend on a live window.
HWND Fake(uintptr_t value) { return reinterpret_cast<HWND>(value); }

TEST(HookListTest, EveryHookRunsInOrderAndOneCanLeaveWhileRunning)
{
    HookList<void(std::string&)> hooks;
    int second = 0;
    hooks.Add([](std::string& trace) { trace += "a"; });
    // The lambda takes second by reference because Add returns the id after the lambda has been
    // made. Removing itself in mid-run must neither skip the next hook nor destroy the function
    // that is still running.
    second = hooks.Add([&](std::string& trace) {
        trace += "b";
        hooks.Remove(second);
    });
    hooks.Add([](std::string& trace) { trace += "c"; });
    std::string trace;
    hooks.Call(trace);
    hooks.Call(trace);
    // The first call adds "abc"; the second adds "ac", as the middle hook has gone.
    EXPECT_EQ(trace, "abcac");
}

TEST(ExtensionPointsTest, ViewChangedHooksAndCommandStateSourcesAllRun)
{
    std::vector<std::pair<char, UINT>> seen;
    // The hook refers to the local vector and stays registered beyond this scope unless removed,
    // so both hooks are taken out before the test ends.
    int list = AddViewChangedHook([&](UINT id) { seen.push_back({'l', id}); });
    int tree = AddViewChangedHook([&](UINT id) { seen.push_back({'t', id}); });
    RunViewToggle(nullptr, 1421);
    RunViewToggle(nullptr, 1421);  // back as it was
    RemoveViewChangedHook(list);
    RemoveViewChangedHook(tree);
    EXPECT_EQ(seen, (std::vector<std::pair<char, UINT>>{{'l', 1421}, {'t', 1421}, {'l', 1421}, {'t', 1421}}));

    // The sources fill one shared context in turn. Each sets just its own fields, so what the
    // other wrote survives: atRoot from this one, listSelected from the next.
    int treePart = AddCommandStateSource([](CommandContext& c) {
        c.treeHasFocus = false;
        c.atRoot = true;
    });
    int listPart = AddCommandStateSource([](CommandContext& c) {
        c.listHasFocus = true;
        c.listSelected = 3;
    });
    CommandContext context = CurrentCommandContext();
    RemoveCommandStateSource(treePart);
    RemoveCommandStateSource(listPart);
    EXPECT_TRUE(context.atRoot);
    EXPECT_TRUE(context.listHasFocus);
    EXPECT_EQ(context.listSelected, 3);
    // With the sources gone, a new context no longer has the root flag: nothing of the earlier
    // result is kept.
    EXPECT_FALSE(CurrentCommandContext().atRoot);
}

TEST(ExtensionPointsTest, AMainWindowMessageHasOneHandler)
{
    EXPECT_TRUE(RegisterMainMessage(WM_USER + 77, [](HWND, WPARAM, LPARAM) { return LRESULT(1); }));
    // The second handler is refused, and the false result is how a feature learns that the message
    // is taken.
    EXPECT_FALSE(RegisterMainMessage(WM_USER + 77, [](HWND, WPARAM, LPARAM) { return LRESULT(2); }));
    UnregisterMainMessage(WM_USER + 77);
    // Once unregistered, the message can be claimed again, here even with an empty handler. The
    // last call frees it for other tests.
    EXPECT_TRUE(RegisterMainMessage(WM_USER + 77, nullptr));
    UnregisterMainMessage(WM_USER + 77);
}

// A router with two owners. Their handlers add a letter to trace before they answer, so a test
// also sees who was asked and declined; nullopt stands for a message not taken.
class RouterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tree owns 0x100 and its inner 0x101, the list owns 0x200.
        router.Add([](HWND w) { return w == Fake(0x100) || w == Fake(0x101); },
                   [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                       trace += "t";
                       // The tree answers with 11 and the list with 22, so the result tells whose
                       // answer came back.
                       return message == WM_NOTIFY ? std::optional<LRESULT>(11) : std::nullopt;
                   });
        router.Add([](HWND w) { return w == Fake(0x200); },
                   [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                       trace += "l";
                       return message == WM_DROPFILES || message == WM_NOTIFY ? std::optional<LRESULT>(22)
                                                                              : std::nullopt;
                   });
    }
    // Routes a notification as if the given window had sent it: the sender in the header, not the
    // window passed to Route, decides the owner.
    std::optional<LRESULT> Notify(uintptr_t from)
    {
        NMHDR header{Fake(from), 10002, static_cast<UINT>(NM_CUSTOMDRAW)};
        return router.Route(nullptr, WM_NOTIFY, 10002, reinterpret_cast<LPARAM>(&header));
    }
    ChildMessageRouter router;
    std::string trace;
};

TEST_F(RouterTest, ANotificationReachesTheOwnerOfItsSenderWithItsAnswer)
{
    EXPECT_EQ(Notify(0x200), 22);
    EXPECT_EQ(Notify(0x101), 11);  // an inner window of the tree counts as the tree
    EXPECT_EQ(trace, "lt");
    // A sender without an owner is not offered around: trace stays as it was, so neither handler
    // was asked.
    EXPECT_EQ(Notify(0x300), std::nullopt);  // nobody's window
    EXPECT_EQ(trace, "lt");
}

TEST_F(RouterTest, CommandsGoToTheControlsOwnerMessagesWithoutSourceToEveryone)
{
    // A control's command carries the control's handle in lParam. The tree is asked and declines,
    // and the message is not passed on to the list.
    EXPECT_EQ(router.Route(nullptr, WM_COMMAND, MAKEWPARAM(5, 0), reinterpret_cast<LPARAM>(Fake(0x100))), std::nullopt);
    EXPECT_EQ(trace, "t");
    // A menu command has no control: offered to both, neither takes it.
    EXPECT_EQ(router.Route(nullptr, WM_COMMAND, 5, 0), std::nullopt);
    // The trace goes on from the "t" above; this message added "tl".
    EXPECT_EQ(trace, "ttl");
    // Dropped files: the first that answers takes them.
    trace.clear();
    // Handlers are asked in the order they were added: the tree declines, then the list answers
    // with 22.
    EXPECT_EQ(router.Route(nullptr, WM_DROPFILES, 0, 0), 22);
    EXPECT_EQ(trace, "tl");
    // From the source only: nothing without a source.
    trace.clear();
    // RouteFromSource leaves out the round to everyone, so the list is not asked although it would
    // take dropped files.
    EXPECT_EQ(router.RouteFromSource(nullptr, WM_DROPFILES, 0, 0), std::nullopt);
    EXPECT_EQ(trace, "");
}

TEST(RouterSourceTest, SourcesOfTheChildMessages)
{
    // The sender sits in a different place for each message: in the NMHDR, in hwndItem of the draw
    // structure, or in lParam itself. A command with lParam 0 and a message such as WM_SIZE have
    // none.
    NMHDR header{Fake(0x10), 1, 0};
    DRAWITEMSTRUCT draw{};
    draw.hwndItem = Fake(0x20);
    EXPECT_EQ(ChildMessageRouter::SourceOf(nullptr, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), Fake(0x10));
    EXPECT_EQ(ChildMessageRouter::SourceOf(nullptr, WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&draw)), Fake(0x20));
    EXPECT_EQ(ChildMessageRouter::SourceOf(nullptr, WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(Fake(0x30))), Fake(0x30));
    EXPECT_EQ(ChildMessageRouter::SourceOf(nullptr, WM_COMMAND, 1, 0), nullptr);
    EXPECT_EQ(ChildMessageRouter::SourceOf(nullptr, WM_SIZE, 0, 0), nullptr);
}

} // namespace
} // namespace zrx
