#pragma once
// The program's own message box (window class "QXMSGBOX").
#include <windows.h>

#include <string>

#include "common/MessageBoxLogic.h"

namespace zrx {

struct MsgBoxRecord {
    HWND owner = nullptr;  // its top-level window is disabled while the box is open
    int x = kMsgBoxCentreOwner;
    int y = kMsgBoxCentreOwner;
    std::wstring text;
    std::wstring caption;  // empty: the application name, else the owner's text
    UINT type = 0;
    DWORD timeout = 0;     // ms after which the box closes by itself; 0 = never
    int result = 0;        // the pressed button's id; 0 when closed otherwise
};

// Runs the box with its own message loop and returns (and stores) the result.
int ShowMessageBox(MsgBoxRecord& record);
int ShowMessageBox(HWND owner, int x, int y, const std::wstring& text, const std::wstring& caption, UINT type);
// Text from [section] key of the language file; owner defaults to the main window, caption to the
// owner's text (else the main window's); placed 80 pixels right of and below the owner.
int ShowLangMessageBox(const wchar_t* section, const wchar_t* key, HWND owner, const wchar_t* caption,
                       const wchar_t* defaultText, UINT type);
// The system's text for `error` (plus "\n" and `extra` when given) with an exclamation icon.
int ShowSystemErrorBox(HWND owner, int x, int y, const wchar_t* caption, const wchar_t* extra, DWORD error);

// The system's message text for an error code in the language's identifier (the neutral language
// when the system has no text in that one), without trailing line breaks.
std::wstring SystemErrorText(DWORD error);

} // namespace zrx
