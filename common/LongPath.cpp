/*
 * Converts paths between their plain and long-path forms and handles the backslashes at their
 * ends. It works on the text alone, without asking the file system, and each function returns a
 * new string.
 */
#include "common/LongPath.h"

namespace zrx {
namespace {

constexpr std::wstring_view kPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

} // namespace

std::wstring LongPath(std::wstring_view path)
{
    if (path.starts_with(kPrefix) || path.starts_with(L"\\\\.\\"))
        return std::wstring(path);
    if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\')
        return std::wstring(kPrefix) + std::wstring(path);
    // The two leading backslashes are replaced, not kept, because the prefix already ends in one.
    if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\')
        return std::wstring(kUncPrefix) + std::wstring(path.substr(2));
    return std::wstring(path);
}

std::wstring PlainPath(std::wstring_view path)
{
    // Must be tested first: a UNC path also starts with the shorter prefix, and "\\?\UNC\server\x"
    // would come out as "UNC\server\x".
    if (path.starts_with(kUncPrefix))
        return L"\\\\" + std::wstring(path.substr(kUncPrefix.size()));
    if (path.starts_with(kPrefix))
        return std::wstring(path.substr(kPrefix.size()));
    return std::wstring(path);
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name)
{
    std::wstring joined(folder);
    if (!joined.empty() && joined.back() != L'\\')
        joined += L'\\';
    // With an empty folder this leaves a relative name.
    while (!name.empty() && name.front() == L'\\')
        name.remove_prefix(1);
    joined += name;
    return joined;
}

std::wstring WithTrailingSlash(std::wstring_view folder)
{
    std::wstring result(folder);
    if (result.empty() || result.back() != L'\\')
        result += L'\\';
    return result;
}

std::wstring WithoutTrailingSlash(std::wstring_view folder)
{
    std::wstring result(folder);
    // "C:" without its backslash would mean the current folder on that drive.
    if (result.size() == 3 && result[1] == L':' && result[2] == L'\\')
        return result;
    // A lone backslash is kept.
    while (result.size() > 1 && result.back() == L'\\')
        result.pop_back();
    return result;
}

} // namespace zrx
