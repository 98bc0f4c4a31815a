/*
 * Splits typed text into an existing path and its arguments by trying ever shorter leading parts;
 * the caller's attributesOf does the disk lookup.
 */
#include "zrx/browse/PathEntry.h"

namespace zrx {

bool IsAbsolutePath(std::wstring_view path)
{
    // "C:" alone fails, because the backslash is required.
    if (path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && path[2] == L'\\')
        return true;
    // "\\server\share": a server name and something after it.
    if (path.size() >= 5 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' && path[2] != L'?' &&
        path[2] != L'.') {
        // "\\srv" and "\\srv\" fail here, "\\srv\x" passes.
        size_t slash = path.find(L'\\', 2);
        return slash != std::wstring_view::npos && slash + 1 < path.size();
    }
    return false;
}

std::optional<PathEntryTarget> ResolvePathEntry(const std::wstring& text, const AttributesOf& attributesOf)
{
    // Only trailing spaces go; text with a leading space never forms an absolute candidate.
    std::wstring trimmed = text;
    while (!trimmed.empty() && trimmed.back() == L' ')
        trimmed.pop_back();
    // With "C:\my app.exe -x", the whole text is looked up first, then "C:\my app.exe"; if that
    // exists, the arguments are "-x".
    size_t end = trimmed.size();
    while (end > 0) {
        std::wstring candidate = trimmed.substr(0, end);
        if (IsAbsolutePath(candidate)) {
            if (std::optional<DWORD> attributes = attributesOf(candidate)) {
                PathEntryTarget target;
                target.path = candidate;
                target.folder = (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                size_t rest = trimmed.find_first_not_of(L' ', end);
                if (rest != std::wstring::npos)
                    target.arguments = trimmed.substr(rest);
                return target;
            }
        }
        // The next shorter part ends before the last space of this one.
        size_t space = candidate.find_last_of(L' ');
        if (space == std::wstring::npos)
            break;
        // Steps over a whole run of spaces; zero ends the loop when nothing but spaces is left.
        end = candidate.find_last_not_of(L' ', space);
        end = end == std::wstring::npos ? 0 : end + 1;
    }
    return std::nullopt;
}

} // namespace zrx
