// Started by the launcher tests: writes its command line and its arguments, one per line in
// UTF-8, to "args.txt" in its working folder, so a test sees what the child received.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const wchar_t* line = ::GetCommandLineW();
    std::string record = Utf8(line) + "\n";
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(line, &count);
    for (int i = 0; i < count; ++i)
        record += Utf8(args[i]) + "\n";
    ::LocalFree(args);

    // Written aside and renamed, so the test never reads half a record.
    HANDLE file = ::CreateFileW(L"args.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(record.size());
    BOOL ok = ::WriteFile(file, record.data(), size, &written, nullptr);
    ::CloseHandle(file);
    if (!ok || !::MoveFileExW(L"args.tmp", L"args.txt", MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
