#pragma once
// Checks of metafile headers before the bytes reach GDI. Portable (no windows.h), so the
// checks are fuzzed natively: every size and unit from the file is tested against the file's
// length before it is used.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zrx::graphic {

// The key that starts a placeable (Aldus) metafile header.
constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kWmfHeaderBytes = 18;
// Picture and extents of a WMF without a placeable header.
constexpr std::int32_t kPlainWmfSize = 1000;

// Where a WMF's metafile data lies and how large its picture is.
struct WmfLayout {
    bool placeable = false;
    std::int32_t width = 0;   // picture size: bounding box in metafile units, or 1000 x 1000
    std::int32_t height = 0;
    std::int32_t extentX = 0; // metafile picture extents for the conversion
    std::int32_t extentY = 0;
    std::size_t dataOffset = 0; // the metafile header and records
    std::size_t dataSize = 0;   // the header's size field in 16-bit words x 2
};

// The layout of a WMF file, or nullopt when a header is truncated, names sizes beyond the file,
// has no units per inch or an empty bounding box, or a record runs past the data.
std::optional<WmfLayout> ParseWmf(std::span<const std::uint8_t> bytes);

// Bytes of the enhanced metafile that GDI should take (the header's total size), or 0 when the
// header record is not one or names sizes beyond the file.
std::size_t CheckEmfHeader(std::span<const std::uint8_t> bytes);

} // namespace zrx::graphic
