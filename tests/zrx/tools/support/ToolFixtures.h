#pragma once
// Tool folders for the registry and host tests: a program folder with "Tool\" below it.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "testkit/TestKit.h"

namespace zrx::test {

struct IniValue {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
};

// Makes P + "Tool\" + folder and writes its tool.ini; answers the folder (ends in "\").
std::wstring MakeToolFolder(const std::wstring& programFolder, const std::wstring& folder,
                            std::initializer_list<IniValue> values);
// The folder names below `folder` in the order the file system lists them.
std::vector<std::wstring> ListedFolders(const std::wstring& folder);
// Lines of a text file.
std::vector<std::wstring> FileLines(const std::wstring& path);
// The folder of the running test program (ends in "\").
std::wstring TestProgramFolder();

} // namespace zrx::test
