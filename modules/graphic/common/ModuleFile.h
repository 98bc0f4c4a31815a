#pragma once
// Reading a picture file whole into memory: decoders work on bytes, and a shown picture never
// keeps its file open or locked.
#include <cstdint>
#include <optional>
#include <vector>

namespace zrx::graphic {

// Files above this size are not pictures any module shows.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// The file's bytes; nullopt when it cannot be opened or read, or is larger than the limit.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const wchar_t* path);

} // namespace zrx::graphic
