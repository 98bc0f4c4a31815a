/*
 * Picks the lowest instance number that no running copy of the same program file occupies. A
 * number counts as taken when a window of its class belongs to a process with that image path, or
 * when its named mutex exists. GetInstanceNumber tries the windows first, then the mutex, and
 * moves to the next number on either sign.
 */
#include "zrx/core/Instance.h"

#include <cwctype>

#include "common/Format.h"

namespace zrx {
namespace {

struct WindowSearch {
    const std::wstring* className;
    const std::wstring* programFile;
    bool found;
};

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring ProcessImage(DWORD processId)
{
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::wstring path(512, L'\0');
    // The needed length is not reported, so the buffer doubles from 512 characters; the try at
    // 32768 is the last. An empty result means the path could not be read.
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

BOOL CALLBACK CheckWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    wchar_t name[64];
    int n = ::GetClassNameW(window, name, 64);
    if (n <= 0 || ::CompareStringOrdinal(name, n, search->className->c_str(), static_cast<int>(search->className->size()), TRUE) != CSTR_EQUAL)
        return TRUE;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    std::wstring image = ProcessImage(processId);
    if (!image.empty() && SameFile(image, *search->programFile)) {
        // Returning FALSE stops the enumeration, and EnumWindows then returns zero as it does on
        // failure, so the answer travels in `found`.
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::wstring InstanceClassName(int number)
{
    return Format(L"ZRXCLASS%d", number);
}

bool IsProgramWindowRunning(const std::wstring& className, const std::wstring& programFile)
{
    // Every window of the class counts, not only the first one the system finds.
    WindowSearch search{&className, &programFile, false};
    ::EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring InstanceMutexName(const std::wstring& programFile, int number)
{
    unsigned long long hash = 14695981039346656037ull;
    for (wchar_t c : programFile) {
        // Case is folded so that two spellings of one path give the same mutex name, in line with
        // SameFile.
        hash ^= static_cast<unsigned long long>(std::towlower(c));
        hash *= 1099511628211ull;
    }
    return Format(L"Local\\ZorixInstance-%016llx-%d", hash, number);
}

int GetInstanceNumber(const std::wstring& programFile, UniqueHandle* claim)
{
    for (int n = 1;; ++n) {
        if (IsProgramWindowRunning(InstanceClassName(n), programFile))
            continue;
        std::wstring name = InstanceMutexName(programFile, n);
        if (!claim) {
            UniqueHandle probe(::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
            if (probe)
                continue;
            return n;
        }
        UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
        if (!mutex)
            return n;  // no named objects here: fall back to the windows alone
        // CreateMutexW also succeeds for an existing name; only the last error tells the two
        // apart, so no other call may come in between.
        if (::GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        *claim = std::move(mutex);
        return n;
    }
}

} // namespace zrx
