#pragma once
// The table of registered tools: one record per tool folder below "Tool\", in table order.
#include <windows.h>

#include <array>
#include <string>

#include "common/ToolInterface.h"
#include "zrx/core/ProgramPaths.h"
#include "zrx/options/KeyCombo.h"

namespace zrx {

constexpr int kToolCapacity = 32;
constexpr int kPlacedToolLimit = 10;
constexpr UINT kFirstToolCommand = 9000;

struct ToolRecord {
    UINT commandId = 0;           // 0 = not placed; 9000 + k as the k-th tool of the bar
    std::wstring settingsFile;    // its "tool.ini"
    std::wstring languageFile;    // its "Tool_<code page>.ini"
    std::wstring folderName;
    std::wstring name;
    std::wstring tips;            // of "tool.ini"
    std::wstring localTips;       // of the language file, else of "tool.ini"
    std::wstring program;         // "path" expanded
    std::wstring path;            // "path" as written
    std::wstring commandLine;     // "cmdline" as written
    std::wstring icon;            // "icon" as written
    int iconIndex = 0;            // in the tool image list, 0 = none
    HMODULE module = nullptr;     // the loaded tool DLL
    ToolEntryProc entry = nullptr;
    VersionStrings version;
    KeyPair shortcutKey{};
    int shortcutLevel = 0;
    int pollCountdown = 0;        // ms until the next poll, 0 = not polled
    int busy = 0;                 // calls into the DLL in progress: it is not unloaded meanwhile
};

struct ToolTable {
    std::array<ToolRecord, kToolCapacity> records;
    int count = 0;
};

ToolTable& Tools();

// The record placed under that command id, or null.
ToolRecord* ToolByCommand(UINT commandId);

} // namespace zrx
