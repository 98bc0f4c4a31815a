// What the console command tests run:
//   console_helper spew <lines>        writes that many numbered lines, then ends with code 3
//   console_helper hang                waits for ever
//   console_helper spawn <pid file>    starts "hang" as a child, writes its process id to the
//                                      file, then waits for ever
//   console_helper detach <pid file>   like spawn, but the child keeps the output pipe and
//                                      this one ends at once
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

DWORD StartChild(const wchar_t* pidFile)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" hang";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        return 0;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    if (FILE* file = _wfopen(pidFile, L"w")) {
        std::fprintf(file, "%lu", static_cast<unsigned long>(info.dwProcessId));
        std::fclose(file);
    }
    return info.dwProcessId;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"spew" && argc > 2) {
        long lines = std::wcstol(argv[2], nullptr, 10);
        for (long i = 0; i < lines; ++i)
            std::printf("line %ld of the helper's output\n", i);
        std::fflush(stdout);
        return 3;
    }
    if (mode == L"hang") {
        ::Sleep(INFINITE);
        return 0;
    }
    if ((mode == L"spawn" || mode == L"detach") && argc > 2) {
        std::printf("starting\n");
        std::fflush(stdout);
        StartChild(argv[2]);
        if (mode == L"detach")
            return 0;
        ::Sleep(INFINITE);
    }
    return 1;
}
