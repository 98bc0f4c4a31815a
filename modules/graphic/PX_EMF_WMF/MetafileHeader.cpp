#include "modules/graphic/PX_EMF_WMF/MetafileHeader.h"

#include "modules/graphic/common/ByteReader.h"

namespace zrx::graphic {

namespace {

// Placeable header: key, handle, bounding box (four signed 16-bit values), units per inch,
// reserved, checksum.
constexpr std::uint64_t kBoxLeft = 6;
constexpr std::uint64_t kBoxTop = 8;
constexpr std::uint64_t kBoxRight = 10;
constexpr std::uint64_t kBoxBottom = 12;
constexpr std::uint64_t kUnitsPerInch = 14;
// Extents from the box: size x 25401 / units per inch.
constexpr std::int64_t kExtentScale = 25401;

// Metafile header: type, header size in words, version, total size in words, ...
constexpr std::uint64_t kWmfType = 0;
constexpr std::uint64_t kWmfHeaderWords = 2;
constexpr std::uint64_t kWmfSizeWords = 6;

constexpr std::uint16_t kRecordEof = 0x0000;
constexpr std::uint32_t kMinRecordWords = 3; // size (2 words) + function (1 word)

std::int16_t S16(ByteReader& reader, std::uint64_t offset) { return static_cast<std::int16_t>(reader.U16(offset)); }

// Every record up to the end record lies inside the data and is at least a record long.
bool RecordsFit(const ByteReader& reader, std::uint64_t begin, std::uint64_t end)
{
    std::uint64_t at = begin;
    while (end - at >= 6) {
        const std::uint8_t* p = reader.Data() + at;
        const std::uint64_t words = LoadU32(p);
        const std::uint16_t function = LoadU16(p + 4);
        if (words < kMinRecordWords || words * 2 > end - at)
            return false;
        if (function == kRecordEof)
            return true;
        at += words * 2;
    }
    return true;
}

} // namespace

std::optional<WmfLayout> ParseWmf(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    WmfLayout layout;
    if (reader.Has(0, 4) && reader.U32(0) == kPlaceableMetafileKey) {
        if (!reader.Has(0, kPlaceableHeaderBytes))
            return std::nullopt;
        const std::int32_t width = std::int32_t{S16(reader, kBoxRight)} - S16(reader, kBoxLeft);
        const std::int32_t height = std::int32_t{S16(reader, kBoxBottom)} - S16(reader, kBoxTop);
        const std::uint16_t unitsPerInch = reader.U16(kUnitsPerInch);
        if (width <= 0 || height <= 0 || unitsPerInch == 0)
            return std::nullopt;
        layout.placeable = true;
        layout.width = width;
        layout.height = height;
        // At most 65535 x 25401: fits 32 bits.
        layout.extentX = static_cast<std::int32_t>(width * kExtentScale / unitsPerInch);
        layout.extentY = static_cast<std::int32_t>(height * kExtentScale / unitsPerInch);
        layout.dataOffset = kPlaceableHeaderBytes;
    } else {
        layout.width = layout.height = kPlainWmfSize;
        layout.extentX = layout.extentY = kPlainWmfSize;
        layout.dataOffset = 0;
    }

    const std::uint64_t at = layout.dataOffset;
    if (!reader.Has(at, kWmfHeaderBytes))
        return std::nullopt;
    const std::uint16_t type = reader.U16(at + kWmfType);
    const std::uint16_t headerWords = reader.U16(at + kWmfHeaderWords);
    const std::uint64_t dataSize = std::uint64_t{reader.U32(at + kWmfSizeWords)} * 2;
    if ((type != 1 && type != 2) || headerWords * 2u != kWmfHeaderBytes)
        return std::nullopt;
    if (dataSize < kWmfHeaderBytes || !reader.Has(at, dataSize))
        return std::nullopt;
    if (!RecordsFit(reader, at + kWmfHeaderBytes, at + dataSize))
        return std::nullopt;
    layout.dataSize = static_cast<std::size_t>(dataSize);
    return layout;
}

std::size_t CheckEmfHeader(std::span<const std::uint8_t> bytes)
{
    // ENHMETAHEADER: type, record size, bounds, frame, signature at 40, version, total bytes at 48.
    constexpr std::uint64_t kMinHeaderBytes = 88;
    constexpr std::uint32_t kHeaderRecord = 1;
    constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
    ByteReader reader(bytes);
    if (!reader.Has(0, kMinHeaderBytes))
        return 0;
    const std::uint32_t recordSize = reader.U32(4);
    const std::uint32_t totalBytes = reader.U32(48);
    if (reader.U32(0) != kHeaderRecord || reader.U32(40) != kSignature)
        return 0;
    if (recordSize < kMinHeaderBytes || recordSize > totalBytes || !reader.Has(0, totalBytes))
        return 0;
    return totalBytes;
}

} // namespace zrx::graphic
