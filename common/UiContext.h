#pragma once
// What the dialog kit needs from its host. The main program (or a tool DLL) fills this in at
// startup; every field has a usable default so the kit also works before that, or in tests.
#include <windows.h>

#include <string>

namespace zrx {

struct UiContext {
    HWND mainWindow = nullptr;
    std::wstring appName;           // caption of message boxes without one of their own
    HFONT normalFont = nullptr;     // not owned; the default GUI font when unset
    HFONT dialogFont = nullptr;     // not owned; templates keep their own font when unset
    COLORREF selectionColour = RGB(51, 153, 255);  // colour table entry 15
    int dialogOpenDelay = 1000;     // ms; 0 or less shows progress dialogs at once
};

// The process-wide context of this module (each tool DLL has its own copy).
UiContext& Ui();

HFONT UiNormalFont();

// The module this kit is linked into (the program or a tool DLL): the owner of its window classes.
HINSTANCE KitModule();
// Registers a window class of the kit once; later calls only report success.
bool RegisterKitClass(WNDCLASSEXW& windowClass);
// The usual class of a bar or panel: arrow pointer, button-face background.
bool RegisterKitPanelClass(const wchar_t* className, WNDPROC procedure, UINT style = 0);
// A DLL calls this when it is unloaded: the system keeps a DLL's classes registered otherwise.
void UnregisterKitClasses();

// Colours of the program's look: {empty field, text, background, selected text, selected background}.
struct LookColours {
    COLORREF empty;
    COLORREF text;
    COLORREF background;
    COLORREF selectedText;
    COLORREF selectedBackground;
};
inline constexpr COLORREF kNoColour = 0xFFFFFFFF;

LookColours EditLookColours(bool readOnly);
// Combo boxes and owner-drawn list boxes.
LookColours ComboLookColours();

} // namespace zrx
