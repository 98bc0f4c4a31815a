/*
 * Reads a file into memory in chunks. The size is taken once after opening, so bytes appended
 * later are left out and a shrinking file gives a shorter result.
 */
#include "modules/graphic/common/ModuleFile.h"

#include <windows.h>

#include <algorithm>

#include "common/WinHandles.h"

namespace zrx::graphic {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const wchar_t* path)
{
    if (!path || !*path)
        return std::nullopt;
    UniqueFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > kMaxPictureFileBytes)
        return std::nullopt;
    // An empty file skips the loop and returns an empty vector, not nullopt.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // ReadFile takes a DWORD count, so a call asks for at most 16 MiB; a 40 MiB file needs at
        // least three.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break; // shrank while we read: decode what is there
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

} // namespace zrx::graphic
