#pragma once
// Where the program runs from and the files named after it.
#include <windows.h>

#include <array>
#include <string>

namespace zrx {

struct ProgramPaths {
    std::wstring programFile;     // full path of the running program file
    std::wstring programFolder;   // ends in "\"
    std::wstring programName;     // e.g. ZRX.exe
    std::wstring globalSettings;  // folder + name without extension + ".ini"
    std::wstring languageFolder;  // folder + "Language\"
};

// The full path of a module, however long (the buffer grows in steps of 260 characters).
std::wstring ModuleFilePath(HMODULE module);
ProgramPaths MakeProgramPaths(const std::wstring& programFile);
std::wstring InstanceSettingsFile(const std::wstring& programFolder, int instanceNumber);
// The first three characters of the Windows folder ("C:\"), or empty.
std::wstring SystemDriveRoot();

constexpr const wchar_t* kVersionStringNames[8] = {
    L"CompanyName", L"FileDescription", L"FileVersion",      L"InternalName",
    L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion",
};

struct VersionStrings {
    std::wstring codePageKey;             // e.g. "041104b0"
    std::array<std::wstring, 8> values;   // in the order of kVersionStringNames
};

// Empty strings when the file has no version block.
VersionStrings ReadVersionStrings(const std::wstring& file);

} // namespace zrx
