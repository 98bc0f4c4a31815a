/*
 * Converts between selections and file-drop lists in global memory. DropList handles the byte
 * layout; the code here adds the allocation, the locking and the conversion of ANSI paths, and
 * turns the paths read into a PathList.
 */
#include "zrx/fileops/DropFiles.h"

#include <shellapi.h>

#include <cstring>

#include "zrx/fileops/DropList.h"

namespace zrx {
namespace {

std::u16string AnsiPath(std::string_view ansi)
{
    // The length is passed explicitly, so the count covers no terminating NUL and the string gets
    // exactly the path's characters.
    int length = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::u16string wide(static_cast<size_t>(length), u'\0');
    ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), reinterpret_cast<wchar_t*>(wide.data()),
                          length);
    return wide;
}

} // namespace

UniqueHGlobal MakeDropListMemory(const std::wstring& base, const NameList& names)
{
    std::vector<std::u16string> paths;
    paths.reserve(names.size());
    for (const NameEntry& entry : names) {
        std::wstring path = EntryFullPath(base, entry);
        paths.emplace_back(path.begin(), path.end());
    }
    std::vector<uint8_t> block = BuildDropList(paths);
    UniqueHGlobal memory(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size()));
    if (!memory)
        return memory;
    GlobalLockScope<uint8_t> lock(memory.get());
    // Returning an empty handle lets memory free the block on the way out.
    if (!lock.get())
        return UniqueHGlobal();
    std::memcpy(lock.get(), block.data(), block.size());
    return memory;
}

std::vector<std::wstring> ReadDropPaths(HGLOBAL block)
{
    std::vector<std::wstring> paths;
    if (!block)
        return paths;
    GlobalLockScope<uint8_t> lock(block);
    if (!lock.get())
        return paths;
    for (const std::u16string& path : ReadDropList(lock.get(), ::GlobalSize(block), AnsiPath))
        paths.emplace_back(path.begin(), path.end());
    return paths;
}

bool ReadFileDropList(HGLOBAL drop, PathList& list, bool release)
{
    list = PathListFromPaths(ReadDropPaths(drop));
    // The paths were copied into list above, so the handle can go now; it is released even when
    // the list came out empty.
    if (release && drop)
        ::DragFinish(static_cast<HDROP>(drop));
    return !list.empty();
}

} // namespace zrx
