#pragma once
// What a text typed into the path box names: the longest leading part that exists on disk (cut
// at spaces from the right), and the arguments after it. Only absolute paths are taken: a drive
// letter with ":\" or a "\\server\share" path; anything else names nothing.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zrx {

constexpr int kPathEntryFolder = 1;
constexpr int kPathEntryFile = 2;
constexpr int kPathEntryNothing = 0x8000;

struct PathEntryTarget {
    std::wstring path;       // the existing part
    std::wstring arguments;  // what follows it, leading spaces removed
    bool folder = false;
};

bool IsAbsolutePath(std::wstring_view path);

// `attributesOf` answers an existing entry's attributes, none when it does not exist.
using AttributesOf = std::function<std::optional<DWORD>(const std::wstring& path)>;
std::optional<PathEntryTarget> ResolvePathEntry(const std::wstring& text, const AttributesOf& attributesOf);

} // namespace zrx
