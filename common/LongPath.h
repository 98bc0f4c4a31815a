#pragma once
// The long-path form of a path, used by every call that lists or examines the file system:
// "C:\x" becomes "\\?\C:\x", "\\server\share\x" becomes "\\?\UNC\server\share\x". Paths that
// already carry a prefix, relative paths and empty text are returned unchanged.
#include <string>
#include <string_view>

namespace zrx {

std::wstring LongPath(std::wstring_view path);
// The path without its long-path prefix (for display and for comparing with plain paths).
std::wstring PlainPath(std::wstring_view path);
// Joins a folder and a name with exactly one backslash between them.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);
// The folder with a trailing backslash.
std::wstring WithTrailingSlash(std::wstring_view folder);
// The folder without its trailing backslashes, except for a drive root ("C:\"), which keeps its.
std::wstring WithoutTrailingSlash(std::wstring_view folder);

} // namespace zrx
