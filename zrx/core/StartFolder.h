#pragma once
// The folder opened first: the first positional argument (an empty one counts as absent), the
// instance's or the global "startup" setting, or the system drive root; shortcuts are followed.
#include <functional>
#include <optional>
#include <string>

namespace zrx {

// Resolves a shortcut file to its target path; empty on failure.
using ShortcutResolver = std::function<std::wstring(const std::wstring& linkFile)>;

struct StartFolderSources {
    std::optional<std::wstring> firstArgument;  // the first "@" argument, if any
    std::wstring instanceStartup;               // [SYSTEM] startup of App%d.ini
    std::wstring globalStartup;                 // [SYSTEM] startup of the global file
    std::wstring systemRoot;
};

std::wstring DetermineStartFolder(const StartFolderSources& sources, const ShortcutResolver& resolve);

// The shell link object: load, resolve without a window and without flags, take the target;
// empty when that fails or the target does not exist.
std::wstring ResolveShortcut(const std::wstring& linkFile);

std::wstring WithTrailingBackslash(std::wstring path);

} // namespace zrx
