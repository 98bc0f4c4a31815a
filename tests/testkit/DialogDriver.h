#pragma once
// Working dialogs from a second thread, as a user would: fields typed into, buttons
// pressed, message boxes answered.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "testkit/TestKit.h"

namespace zrx::test {

inline HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs = 5000)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        HWND window = ::FindWindowW(className, caption);
        if (window && ::IsWindowVisible(window))
            return window;
        ::Sleep(20);
    }
    return nullptr;
}

inline std::wstring ItemText(HWND dialog, int id)
{
    wchar_t text[600] = {};
    ::GetDlgItemTextW(dialog, id, text, 600);
    return text;
}

inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// Types text into a field as keystrokes: select all, then one WM_CHAR per character.
inline void Type(HWND dialog, int id, const std::wstring& text)
{
    HWND edit = ::GetDlgItem(dialog, id);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : text)
        ::SendMessageW(edit, WM_CHAR, c, 0);
}

// A press that may open something modal: posted, so that the driver is not held by it.
inline void Press(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// A press that opens nothing: handled when this returns.
inline void Click(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

inline void WaitClosed(HWND window)
{
    for (int i = 0; i < 150 && ::IsWindow(window); ++i)
        ::Sleep(20);
}

struct BoxAnswer {
    bool shown = false;
    std::wstring caption;
    int buttons = 0;
};

// Answers the program's message box with a key (Enter: its default button).
inline BoxAnswer AnswerMessageBox(WPARAM key = VK_RETURN, DWORD timeoutMs = 3000)
{
    BoxAnswer answer;
    HWND box = WaitForWindow(L"QXMSGBOX", nullptr, timeoutMs);
    if (!box)
        return answer;
    answer.shown = true;
    wchar_t caption[64] = {};
    ::GetWindowTextW(box, caption, 64);
    answer.caption = caption;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ++answer.buttons;
    ::PostMessageW(box, WM_KEYDOWN, key, 1);
    ::PostMessageW(box, WM_KEYUP, key, 0xC0000001);
    WaitClosed(box);
    return answer;
}

// Runs `run` on this thread while `drive` works from another one; false when `drive` found nothing
// to work (it answers whether it did).
inline bool WhileDriving(const std::function<bool()>& drive, const std::function<void()>& run)
{
    std::atomic<bool> worked{false};
    std::thread driver([&] { worked = drive(); });
    run();
    driver.join();
    return worked.load();
}

// Runs `run` here while `drive` works the dialog (class "#32770") of that caption from another
// thread; false when the dialog did not open.
inline bool DriveDialog(const wchar_t* caption, const std::function<void(HWND)>& drive,
                        const std::function<void()>& run)
{
    return WhileDriving(
        [&] {
            HWND dialog = WaitForWindow(L"#32770", caption);
            if (!dialog)
                return false;
            drive(dialog);
            return true;
        },
        run);
}

inline bool Shot(const wchar_t* name)
{
    ::Sleep(300);
    return SaveScreenshot(name);
}

} // namespace zrx::test
