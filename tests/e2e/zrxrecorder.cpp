// A program the tool tests start: appends a line "<working folder>|<arguments>" (the command line
// after the program's own name, as it was given) to "recorded.log" beside itself, in UTF-8.
#include <windows.h>

#include <string>

int wmain()
{
    std::wstring line = ::GetCommandLineW();
    size_t at = 0;
    // A quoted program name ends at its closing quote, so blanks inside it do not split it: for
    // `"a b.exe" -v` the quote closes at 8, `at` becomes 9, and the blank skip below moves it to
    // 10.
    if (!line.empty() && line[0] == L'"') {
        size_t close = line.find(L'"', 1);
        at = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        while (at < line.size() && line[at] != L' ' && line[at] != L'\t')
            ++at;
    }
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t'))
        ++at;
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring record = std::wstring(folder) + L"|" + line.substr(at) + L"\n";

    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring log = self;
    // Adding 1 keeps the backslash in the folder part.
    log = log.substr(0, log.find_last_of(L'\\') + 1) + L"recorded.log";
    // This first call only measures. Passing the record's size instead of -1 leaves the
    // terminating zero out of the count, so none reaches the log.
    int length = ::WideCharToMultiByte(CP_UTF8, 0, record.c_str(), static_cast<int>(record.size()), nullptr, 0, nullptr,
                                       nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, record.c_str(), static_cast<int>(record.size()), bytes.data(), length, nullptr,
                          nullptr);
    // Append access puts each write at the end of the file, and OPEN_ALWAYS creates it on the
    // first run. While this handle is open others may read, but a second writer's open fails and
    // that run returns 1.
    HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
