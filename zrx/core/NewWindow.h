#pragma once
// "Open in a new window": starts the program file itself with the folder, after giving the
// instance it will become a settings file of its own when it has none yet.
#include <windows.h>

#include <functional>
#include <string>

namespace zrx {

struct NewWindowEnvironment {
    std::function<int()> nextInstance;                         // the number a new process would get
    std::function<std::wstring(int)> settingsFile;             // "App%d.ini" of a number
    std::function<void(HWND, const std::wstring&)> savePlacement;  // placement, splitters and bands
    std::function<bool(const std::wstring& program, const std::wstring& parameters)> launch;
};

NewWindowEnvironment DefaultNewWindowEnvironment();

// Returns whether the program could be started. `position` is the screen point the new window
// takes when its settings file is created here.
bool OpenInNewWindow(HWND main, const std::wstring& folder, POINT position, const NewWindowEnvironment& env);

// What command 1399 opens: the current root and the screen position of its button; without a
// shown button, the main window's corner moved down and right (DefaultNewWindowPosition).
struct NewWindowTarget {
    std::wstring folder;
    POINT position{};
};
POINT DefaultNewWindowPosition(HWND main);
void SetNewWindowTargetSource(std::function<NewWindowTarget(HWND main)> source);
void SetNewWindowEnvironment(NewWindowEnvironment env);
void OpenCurrentRootInNewWindow(HWND main);

// Creates an empty INI file with a UTF-16 byte-order mark so the profile routines keep Unicode.
bool CreateUnicodeIniFile(const std::wstring& path);

} // namespace zrx
