#pragma once
// The shell's file-drop list (clipboard format 15): a 20-byte header (offset of the list, drop
// point, non-client flag, wide flag) and NUL-ended full paths closed by one more NUL. We write it
// for the clipboard and for drags; we read the ones other programs hand us, so the reader trusts
// nothing in the block. Portable byte-level code (UTF-16 as char16_t) so it can be fuzzed natively.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

constexpr size_t kDropListHeaderBytes = 20;
// Longer than any path the system can open: such an entry is not a path.
constexpr size_t kDropPathMost = 32767;

// The block for these full paths (folders already carry their trailing backslash).
std::vector<uint8_t> BuildDropList(const std::vector<std::u16string>& paths);

// Turns an ANSI path (in the system's ANSI code page) into UTF-16.
using AnsiToWide = std::function<std::u16string(std::string_view ansi)>;

// The paths of a block of `size` bytes. Only NUL-ended paths are taken: a list without its
// closing NUL ends at the block's end, and a path cut off there is dropped rather than read as a
// shorter, different path. Entries that are not absolute paths below a drive or share root are
// left out (see IsAbsoluteDropPath). A list of ANSI paths goes through `ansi`; without one it
// gives nothing.
std::vector<std::u16string> ReadDropList(const uint8_t* data, size_t size, const AnsiToWide& ansi);

// "X:\something" or "\\server\share\something" (a trailing backslash allowed), without "." or
// ".." steps that could lead back up to a root, and never a bare drive or share root.
bool IsAbsoluteDropPath(std::u16string_view path);

} // namespace zrx
