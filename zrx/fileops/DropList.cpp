#include "zrx/fileops/DropList.h"

#include <string>

namespace zrx {
namespace {

void PutWord(std::vector<uint8_t>& block, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Word(const uint8_t* data, size_t at)
{
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }

// The steps after a root: none may be "." or "..", none empty but a final one (the trailing
// backslash of a folder), and at least one must be there.
bool StepsBelowRoot(std::u16string_view rest)
{
    if (!rest.empty() && rest.back() == u'\\')
        rest.remove_suffix(1);
    if (rest.empty())
        return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSlash(rest[end]))
            ++end;
        std::u16string_view step = rest.substr(start, end - start);
        if (step.empty() || step == u"." || step == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

void TakePath(std::u16string path, std::vector<std::u16string>& paths)
{
    if (path.size() <= kDropPathMost && IsAbsoluteDropPath(path))
        paths.push_back(std::move(path));
}

} // namespace

std::vector<uint8_t> BuildDropList(const std::vector<std::u16string>& paths)
{
    size_t chars = 1;
    for (const std::u16string& path : paths)
        chars += path.size() + 1;
    std::vector<uint8_t> block(kDropListHeaderBytes + 2 * chars, 0);
    PutWord(block, 0, static_cast<uint32_t>(kDropListHeaderBytes));
    PutWord(block, 16, 1);  // wide characters
    size_t at = kDropListHeaderBytes;
    for (const std::u16string& path : paths) {
        for (char16_t c : path) {
            block[at++] = static_cast<uint8_t>(c);
            block[at++] = static_cast<uint8_t>(c >> 8);
        }
        at += 2;  // the path's NUL (the block is zero-filled); the list's NUL follows the last one
    }
    return block;
}

std::vector<std::u16string> ReadDropList(const uint8_t* data, size_t size, const AnsiToWide& ansi)
{
    std::vector<std::u16string> paths;
    if (!data || size < kDropListHeaderBytes)
        return paths;
    uint32_t offset = Word(data, 0);
    if (offset < kDropListHeaderBytes || offset >= size)
        return paths;
    if (Word(data, 16) != 0) {
        size_t at = offset;
        std::u16string path;
        while (at + 2 <= size) {
            char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
            at += 2;
            if (c != 0) {
                if (path.size() <= kDropPathMost)  // an overlong entry is dropped anyway
                    path.push_back(c);
                continue;
            }
            if (path.empty())
                break;
            TakePath(std::move(path), paths);
            path.clear();
        }
        return paths;
    }
    if (!ansi)
        return paths;
    const char* text = reinterpret_cast<const char*>(data);
    size_t at = offset;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != 0)
            ++end;
        if (end == at || end == size)  // the list's NUL, or a path cut off by the block's end
            break;
        if (end - at <= kDropPathMost)
            TakePath(ansi(std::string_view(text + at, end - at)), paths);
        at = end + 1;
    }
    return paths;
}

bool IsAbsoluteDropPath(std::u16string_view path)
{
    if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\' &&
        ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')))
        return StepsBelowRoot(path.substr(3));
    if (path.size() < 2 || path[0] != u'\\' || path[1] != u'\\')
        return false;
    // \\server\share\ : both names present, then the steps below the share.
    size_t server = 2, serverEnd = server;
    while (serverEnd < path.size() && !IsSlash(path[serverEnd]))
        ++serverEnd;
    if (serverEnd == server || serverEnd >= path.size() || path[serverEnd] != u'\\')
        return false;
    size_t share = serverEnd + 1, shareEnd = share;
    while (shareEnd < path.size() && !IsSlash(path[shareEnd]))
        ++shareEnd;
    if (shareEnd == share || shareEnd >= path.size() || path[shareEnd] != u'\\')
        return false;
    std::u16string_view serverName = path.substr(server, serverEnd - server);
    std::u16string_view shareName = path.substr(share, shareEnd - share);
    std::u16string_view below = path.substr(shareEnd + 1);
    if (serverName == u".." || serverName == u".")
        return false;  // "\\.\" names devices and pipes, not files
    if (serverName == u"?") {
        // Only the long forms of a drive path and of a share path.
        if (shareName.size() == 2 && shareName[1] == u':')
            return IsAbsoluteDropPath(path.substr(4));
        if (shareName.size() == 3 && (shareName[0] | 0x20) == u'u' && (shareName[1] | 0x20) == u'n' &&
            (shareName[2] | 0x20) == u'c')
            return IsAbsoluteDropPath(u"\\\\" + std::u16string(below));
        return false;
    }
    return StepsBelowRoot(below);
}

} // namespace zrx
