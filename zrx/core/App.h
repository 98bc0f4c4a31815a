#pragma once
// Process-wide state of the main program, set once during startup.
#include <windows.h>

#include <atomic>
#include <string>

#include "common/WinHandles.h"
#include "zrx/core/CommandLine.h"
#include "zrx/core/OsVersion.h"
#include "zrx/core/ProgramPaths.h"

namespace zrx {

constexpr const wchar_t kApplicationName[] = L"Zorix";

struct AppState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    std::atomic<HWND> busyWindow{nullptr};  // progress window of a running copy or move; the loop thread reads it
    std::atomic<bool> fileJobRunning{false};  // a copy, move or delete runs, its dialog shown or not
    HACCEL accelerators = nullptr;

    ProgramPaths paths;
    VersionStrings version;
    OsVersion os;
    CommandLineTable commandLine{};

    int instanceNumber = 0;
    UniqueHandle instanceClaim;  // keeps our instance number ours
    std::wstring className;      // "ZRXCLASS%d"
    std::wstring instanceSettings;
    std::wstring systemRoot;
    std::wstring startFolder;
    std::wstring title;
    std::wstring folderTitle;  // "[FOLDER]"

    int dialogBaseX = 0;
    int dialogBaseY = 0;
    UniqueFont normalFont;  // the system's icon-title font
    UniqueFont boldFont;
};

AppState& App();

} // namespace zrx
