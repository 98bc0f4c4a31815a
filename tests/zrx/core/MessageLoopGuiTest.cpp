// The program's message loop inside the test process: which window a shortcut key reaches.
#include "common/WinHandles.h"
#include "zrx/core/App.h"
#include "zrx/core/Startup.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zrx {
namespace {

constexpr WORD kVersionCommand = 1910;

// Global because a window procedure is a plain callback with no way to the fixture. SetUp and each
// key press clear it, so entries from an earlier press cannot be counted again.
std::vector<std::pair<HWND, WORD>> g_commands;  // receiver, command id

LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Accelerators arrive as WM_COMMAND with the id in the low word. The window is stored too,
    // since all three top-level test windows share this procedure.
    if (message == WM_COMMAND)
        g_commands.emplace_back(window, LOWORD(wParam));
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Alt+? (Alt and the key of '/' and '?'), as the program's accelerator table has it.
HACCEL VersionAccelerators()
{
    // Accelerator modifiers must match exactly, so the key with Shift needs an entry of its own,
    // and both entries give the same command.
    ACCEL keys[] = {{FVIRTKEY | FALT, VK_OEM_2, kVersionCommand}, {FVIRTKEY | FALT | FSHIFT, VK_OEM_2, kVersionCommand}};
    return ::CreateAcceleratorTableW(keys, 2);
}

class MessageLoopGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordCommands;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZRX_TEST_LOOP_WINDOW";
        // A second registration of the same class name in one process would fail. The static runs
        // it once and keeps that result for later tests.
        static bool registered = ::RegisterClassW(&wc) != 0;
        ASSERT_TRUE(registered);
        // Hidden: accelerators need no display, and hidden windows go away at once under Wine.
        main.reset(::CreateWindowExW(0, wc.lpszClassName, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                     wc.hInstance, nullptr));
        tool.reset(::CreateWindowExW(0, wc.lpszClassName, L"tool", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                     nullptr, wc.hInstance, nullptr));
        // For a WS_POPUP window the parent argument names an owner: the dialog belongs to main but
        // is not its child.
        dialog.reset(::CreateWindowExW(0, wc.lpszClassName, L"dialog", WS_POPUP, 0, 0, 300, 200, main.get(), nullptr,
                                       wc.hInstance, nullptr));
        ASSERT_TRUE(main && tool && dialog);
        // Plain handles are enough for the children, because Windows destroys them along with
        // their parents.
        list = Child(main.get());
        toolView = Child(tool.get());
        dialogField = Child(dialog.get());
        accelerators = VersionAccelerators();
        App().mainWindow = main.get();
        App().accelerators = accelerators;
        g_commands.clear();
    }
    void TearDown() override
    {
        // The program-wide state lets go of the handles before the table is destroyed, so no later
        // test finds dead ones there.
        App().mainWindow = nullptr;
        App().accelerators = nullptr;
        ::DestroyAcceleratorTable(accelerators);
        BYTE keys[256] = {};
        ::SetKeyboardState(keys);
    }
    static HWND Child(HWND parent)
    {
        return ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    }
    // Alt held, the '?' key pressed on `target`, then the loop runs until its quit.
    std::vector<std::pair<HWND, WORD>> PressAltQuestionMark(HWND target)
    {
        // The keyboard state belongs to the thread and is what accelerator translation consults
        // for Alt, so it is set before the loop runs. WM_QUIT is delivered only once the posted
        // messages are used up, so the key is handled first and the loop still ends.
        g_commands.clear();
        BYTE keys[256] = {};
        keys[VK_MENU] = keys[VK_LMENU] = 0x80;
        ::SetKeyboardState(keys);
        ::PostMessageW(target, WM_SYSKEYDOWN, VK_OEM_2, 0x20000001);
        ::PostQuitMessage(0);
        RunMessageLoop();
        BYTE none[256] = {};
        ::SetKeyboardState(none);
        return g_commands;
    }

    // Members are destroyed in reverse order, so the dialog goes before main, its owner.
    UniqueWindow main, tool, dialog;
    HWND list = nullptr, toolView = nullptr, dialogField = nullptr;
    HACCEL accelerators = nullptr;
};

TEST_F(MessageLoopGuiTest, AltQuestionMarkReachesTheMainWindowFromAnyWindowOfTheThread)
{
    const std::pair<const char*, HWND> targets[] = {
        {"the main window itself", main.get()},
        {"a pane inside it (the list has the focus)", list},
        {"a tool window of the program", tool.get()},
        {"a control of the tool window", toolView},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        auto commands = PressAltQuestionMark(target);
        // None would mean the key was missed, two that it was translated twice. The assertion also
        // guards the indexing below.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].first, main.get());
        EXPECT_EQ(commands[0].second, kVersionCommand);
    }
}

TEST_F(MessageLoopGuiTest, ServedDialogAndOtherThreadsKeepTheirKeys)
{
    // Inside the dialog being served the key stays the dialog's.
    EXPECT_EQ(AcceleratorWindow(dialogField, main.get(), dialog.get()), nullptr);
    EXPECT_EQ(AcceleratorWindow(dialog.get(), main.get(), dialog.get()), nullptr);
    // Main owns the dialog but does not lie inside it, so its list still leads to main.
    EXPECT_EQ(AcceleratorWindow(list, main.get(), dialog.get()), main.get());
    // No window, no main window, or a window of another thread: nothing is translated.
    EXPECT_EQ(AcceleratorWindow(nullptr, main.get(), nullptr), nullptr);
    EXPECT_EQ(AcceleratorWindow(list, nullptr, nullptr), nullptr);
    UniqueHandle created(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle checked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND foreign = nullptr;
    // Only the thread that created a window can destroy it, so this thread keeps it alive until
    // the check has been made.
    std::thread other([&] {
        foreign = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ::SetEvent(created.get());
        ::WaitForSingleObject(checked.get(), 10000);
        ::DestroyWindow(foreign);
    });
    ::WaitForSingleObject(created.get(), 10000);
    // Not an assertion: returning early would destroy a thread that is still joinable, which ends
    // the process.
    EXPECT_NE(foreign, nullptr);
    EXPECT_EQ(AcceleratorWindow(foreign, main.get(), nullptr), nullptr);
    ::SetEvent(checked.get());
    other.join();
    // The same call with a window of this thread gives main, so the null above came from the
    // foreign thread.
    EXPECT_EQ(AcceleratorWindow(tool.get(), main.get(), nullptr), main.get());
}

} // namespace
} // namespace zrx
