/*
 * Makes links in two steps: CreateSymbolicLinkW first, then `ln -s` on the Unix names if no link
 * has appeared. Links made the second way are remembered by Unix name together with their Windows
 * path, and the destructor removes just these with `rm`.
 */
#include "testkit/Links.h"

#include <windows.h>

#include <algorithm>
#include <functional>

#include "common/LongPath.h"
#include "testkit/TestKit.h"

namespace zrx::test {
namespace {

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(LongPath(WithoutTrailingSlash(path)).c_str()); }

bool Exists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsLink(const std::wstring& path)
{
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string UnixName(const std::wstring& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    // Only Wine exports this function. On Windows the result stays empty, and Make then gives up.
    // The returned name belongs to the caller and lies on the process heap.
    auto convert =
        reinterpret_cast<Convert>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    char* name = convert ? convert(path.c_str()) : nullptr;
    std::string result = name ? name : "";
    if (name)
        ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// Wine gives no usable handle for a Unix process: its effect is awaited instead.
bool RunUnix(const wchar_t* program, const std::vector<std::string>& arguments, const std::function<bool()>& done)
{
    std::wstring line = program;
    for (const std::string& argument : arguments)
        line += L" \"" + Widen(argument) + L"\"";
    std::wstring windowsProgram = L"Z:" + std::wstring(program);
    std::replace(windowsProgram.begin(), windowsProgram.end(), L'/', L'\\');
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(windowsProgram.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Waits up to 5 seconds for the effect to show.
    for (int i = 0; i < 250 && !done(); ++i)
        ::Sleep(20);
    return done();
}

} // namespace

Links::~Links()
{
    for (const std::string& link : m_unixLinks)
        RunUnix(L"/bin/rm", {link}, [&] { return !Exists(m_windowsOf[link]); });
}

bool Links::Make(const std::wstring& link, const std::wstring& target, bool folder)
{
    ::CreateSymbolicLinkW(link.c_str(), target.c_str(), folder ? SYMBOLIC_LINK_FLAG_DIRECTORY | 2 : 2);
    // Looks at the file system because the call's own answer does not prove that a link exists.
    if (IsLink(link))
        return true;
    std::string unixTarget = UnixName(target), unixLink = UnixName(link);
    if (unixTarget.empty() || unixLink.empty())
        return false;
    if (!RunUnix(L"/bin/ln", {"-s", unixTarget, unixLink}, [&] { return Exists(link); }))
        return false;
    m_unixLinks.push_back(unixLink);
    m_windowsOf[unixLink] = link;
    // A folder must show up as a link; for a file it is enough that the name exists, as its link
    // may look like a plain file.
    return IsLink(link) || (!folder && Exists(link));
}

} // namespace zrx::test
