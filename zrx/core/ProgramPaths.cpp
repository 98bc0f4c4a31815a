/*
 * Works out the program's own path, derives the names of its settings files and language folder
 * from it, and reads the version strings stored in a file. MakeProgramPaths and
 * InstanceSettingsFile are plain text work and do not check that a file exists; the other
 * functions ask Windows and answer with empty strings on failure.
 */
#include "zrx/core/ProgramPaths.h"

#include <vector>

#include "common/Format.h"

namespace zrx {

std::wstring ModuleFilePath(HMODULE module)
{
    std::wstring path;
    for (size_t size = MAX_PATH;; size += MAX_PATH) {
        path.resize(size);
        DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(size));
        if (n == 0)
            return {};
        // A count equal to the buffer size means the path was cut, so the loop goes round again
        // with more room.
        if (n < size) {
            path.resize(n);
            return path;
        }
    }
}

ProgramPaths MakeProgramPaths(const std::wstring& programFile)
{
    ProgramPaths paths;
    paths.programFile = programFile;
    // D:\Tools\ZRX.exe gives the folder D:\Tools\, the name ZRX.exe and the settings file
    // D:\Tools\ZRX.ini.
    size_t slash = programFile.find_last_of(L"\\/");
    paths.programFolder = slash == std::wstring::npos ? std::wstring() : programFile.substr(0, slash + 1);
    paths.programName = slash == std::wstring::npos ? programFile : programFile.substr(slash + 1);
    size_t dot = paths.programName.find_last_of(L'.');
    std::wstring stem = dot == std::wstring::npos ? paths.programName : paths.programName.substr(0, dot);
    paths.globalSettings = paths.programFolder + stem + L".ini";
    paths.languageFolder = paths.programFolder + L"Language\\";
    return paths;
}

std::wstring InstanceSettingsFile(const std::wstring& programFolder, int instanceNumber)
{
    return programFolder + Format(L"App%d.ini", instanceNumber);
}

std::wstring SystemDriveRoot()
{
    wchar_t folder[MAX_PATH];
    UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
    // The root needs three characters; a count of MAX_PATH or more is the size Windows would have
    // needed, not a path.
    if (n < 3 || n >= MAX_PATH)
        return {};
    return std::wstring(folder, 3);
}

VersionStrings ReadVersionStrings(const std::wstring& file)
{
    VersionStrings out;
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return out;
    std::vector<unsigned char> block(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return out;
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    // The pointer leads into block, so block has to outlive its use. The first language entry is
    // the one taken.
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation))
        return out;
    out.codePageKey = Format(L"%04x%04x", translation->language, translation->codePage);
    for (size_t i = 0; i < out.values.size(); ++i) {
        std::wstring query = Format(L"\\StringFileInfo\\%ls\\%ls", out.codePageKey.c_str(), kVersionStringNames[i]);
        wchar_t* value = nullptr;
        UINT chars = 0;
        // The count may include the terminator; wcsnlen stops before it and does not read past the
        // value.
        if (::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) && value && chars > 0)
            out.values[i].assign(value, wcsnlen(value, chars));
    }
    return out;
}

} // namespace zrx
