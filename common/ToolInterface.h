#pragma once
// The interface between the program and its tool DLLs: the one entry every tool exports, and the
// tool message tools send back to the program's main window. Included by both sides.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace zrx {

inline constexpr char kToolEntryExport[] = "_ZRX_EXTTOOL_Entry@32";

// Type codes of the tool entry.
enum ToolEntryType : int {
    kToolProbe = -1,         // (instance, program folder, instance number, settings file) -> 0 accepts
    kToolInitialise = 11,    // same arguments -> non-zero: ready and stays loaded
    kToolUnload = 12,        // close everything; result ignored
    kToolOpen = 20,          // (working folder, parameters) -> non-zero: done
    kToolKey = 31,           // (modifiers, virtual key) -> non-zero: the key is consumed
    kToolPoll = 32,          // (260-character buffer, COLORREF*) -> 0, -1 or ms to the next poll
    kToolDeviceRemoval = 34, // (root path of the drive that goes away); result ignored
};

// Modifier flags of a key offered with kToolKey.
constexpr int kToolKeyCtrl = 8, kToolKeyShift = 4;

// Size of the poll buffer in characters, its terminating zero included.
constexpr int kToolPollBufferLength = 260;

// The main window, the type code, then six arguments that may carry pointers: pointer-sized.
// The type code and the result stay 32 bits.
using ToolEntryProc = int(WINAPI*)(HWND host, int type, INT_PTR a3, INT_PTR a4, INT_PTR a5, INT_PTR a6,
                                   INT_PTR a7, INT_PTR a8);

// The tool message (sent to the host's main window), wParam = sub-code.
constexpr UINT WM_ZRX_TOOL = WM_USER + 99;

enum ToolMessageCode : int {
    kToolMessageCodePage = 1,  // lParam 0 -> the host's code page
    kToolMessageSelect = 2,    // lParam: wide string -> stored as "SELECT"; 0
    kToolMessageExpand = 3,    // lParam: ToolString* or 0 -> const wchar_t* in a host buffer
    kToolMessageExecute = 4,   // lParam: program\0folder\0parameters\0 -> 1 started, 0 not
    kToolMessageDialog = 5,    // lParam: ToolDialogRequest* -> the dialog's result, -1 without procedure
    kToolMessageLook = 6,      // lParam: Edit or ComboBox window -> -1
};

// A text as the tools keep it: the characters inline while the capacity is below 8, otherwise a
// pointer to them in the first bytes. Length and capacity in UTF-16 units.
struct ToolString {
    union {
        wchar_t inlineText[8];
        const wchar_t* text;
    };
    uint32_t length;
    uint32_t capacity;
};
static_assert(sizeof(ToolString) == 24 && offsetof(ToolString, length) == 16 && offsetof(ToolString, capacity) == 20,
              "the string record is 24 bytes on both sides");

// A dialog a tool asks the host to run in the host's look (sub-code 5).
struct ToolDialogRequest {
    HWND owner;
    HINSTANCE instance;       // module holding the template
    int templateId;
    DLGPROC procedure;        // none: the request is refused
    const int* staticIds;     // 0-terminated ids of static controls to colour; none: all of them
};

} // namespace zrx
