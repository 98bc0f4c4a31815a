/*
 * Sets up tool folders on disk for tests and reads back folder names and text lines so a test can
 * compare them. Folder paths are passed and returned with their closing backslash, because names
 * are appended to them directly.
 */
#include "ToolFixtures.h"

namespace zrx::test {

std::wstring MakeToolFolder(const std::wstring& programFolder, const std::wstring& folder,
                            std::initializer_list<IniValue> values)
{
    ::CreateDirectoryW((programFolder + L"Tool").c_str(), nullptr);
    // CreateDirectoryW makes only the last level of a path, so Tool has to exist before this one;
    // folders left from an earlier call are simply reused.
    std::wstring path = programFolder + L"Tool\\" + folder + L"\\";
    ::CreateDirectoryW(path.c_str(), nullptr);
    for (const IniValue& value : values)
        ::WritePrivateProfileStringW(value.section, value.key, value.value.c_str(), (path + L"tool.ini").c_str());
    return path;
}

std::vector<std::wstring> ListedFolders(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

// Blank lines inside the text are kept, but a final line end adds no empty line: "a\r\n\r\nb\n"
// gives a, an empty line and b.
std::vector<std::wstring> FileLines(const std::wstring& path)
{
    std::wstring text = Widen(ReadFileBytes(path));
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

} // namespace zrx::test
