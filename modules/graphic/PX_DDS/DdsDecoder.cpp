#include "modules/graphic/PX_DDS/DdsDecoder.h"

#include <algorithm>
#include <bit>

#include "modules/graphic/PX_DDS/DdsBlocks.h"
#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::dds {

namespace {

using BlockDecoder = bool (*)(const std::uint8_t*, std::uint32_t[16]);

bool Dxt3(const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeDxt3Block(block, texels);
    return true;
}
bool Dxt5(const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeDxt5Block(block, texels);
    return true;
}

void DecodeBlocks(const Format& format, const std::uint8_t* data, Picture& out)
{
    const BlockDecoder decode = format.fourCC == kDxt1 ? DecodeDxt1Block : format.fourCC == kDxt3 ? Dxt3 : Dxt5;
    const std::size_t blockBytes = format.fourCC == kDxt1 ? 8 : 16;
    const std::int32_t blocksX = (out.width + 3) / 4;
    const std::int32_t blocksY = (out.height + 3) / 4;
    bool transparent = format.fourCC != kDxt1; // DXT3 and DXT5 always count
    std::uint32_t texels[16];
    for (std::int32_t by = 0; by < blocksY; ++by) {
        const std::int32_t rows = std::min(4, out.height - by * 4);
        for (std::int32_t bx = 0; bx < blocksX; ++bx, data += blockBytes) {
            transparent |= decode(data, texels);
            const std::int32_t cols = std::min(4, out.width - bx * 4);
            // Partial edge blocks keep their top-left texels; the rest fall outside.
            for (std::int32_t y = 0; y < rows; ++y)
                std::copy_n(texels + 4 * y, cols, out.RowFromTop(by * 4 + y) + bx * 4);
        }
    }
    out.transparent = transparent;
}

void DecodeRows(const Format& format, const std::uint8_t* data, Picture& out)
{
    const int kind = format.kind;
    out.transparent = kind == kA8 || kind == kA8R8G8B8 || kind == kA8B8G8R8;
    for (std::int32_t y = 0; y < out.height; ++y) {
        std::uint32_t* row = out.RowFromTop(y);
        for (std::int32_t x = 0; x < out.width; ++x, data += format.bytesPerPixel) {
            switch (kind) {
            case kA8: row[x] = PackPixel(0, 0, 0, 255u - data[0]); break;
            case kR8G8B8:
            case kX8R8G8B8: row[x] = PackPixel(data[0], data[1], data[2], 0); break;
            case kA8R8G8B8: row[x] = PackPixel(data[0], data[1], data[2], 255u - data[3]); break;
            case kX8B8G8R8: row[x] = PackPixel(data[2], data[1], data[0], 0); break;
            case kA8B8G8R8: row[x] = PackPixel(data[2], data[1], data[0], 255u - data[3]); break;
            }
        }
    }
}

} // namespace

std::uint64_t PictureBytes(const Format& format, std::uint32_t width, std::uint32_t height)
{
    if (format.kind == kDxt) {
        const std::uint64_t blocks = ((std::uint64_t{width} + 3) / 4) * ((std::uint64_t{height} + 3) / 4);
        return blocks * (format.fourCC == kDxt1 ? 8 : 16);
    }
    return std::uint64_t{width} * height * static_cast<std::uint64_t>(format.bytesPerPixel);
}

bool DecodePicture(const Format& format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height, Picture& out)
{
    if (format.kind == kUnknown || !out.Allocate(width, height))
        return false;
    if (format.kind == kDxt)
        DecodeBlocks(format, data, out);
    else
        DecodeRows(format, data, out);
    return true;
}

std::uint64_t PictureCount(const Header& h)
{
    if ((h.caps2 & kCaps2CubeAllFaces) == kCaps2CubeAllFaces)
        return 6;
    if (h.caps2 & kCaps2Volume)
        return std::max<std::uint32_t>(h.depth, 1);
    if (h.flags & kFlagMipCount) {
        // More levels than halvings down to 1 x 1 cannot exist.
        const std::uint32_t largest = std::max<std::uint32_t>({h.width, h.height, 1});
        const std::uint32_t levels = static_cast<std::uint32_t>(std::bit_width(largest));
        return std::clamp<std::uint32_t>(h.mipCount, 1, levels);
    }
    return 1;
}

std::optional<DecodedDds> DecodeDds(std::span<const std::uint8_t> file)
{
    const std::optional<Header> header = ReadHeader(file);
    if (!header)
        return std::nullopt;
    const std::optional<Format> format = ParseFormat(*header);
    if (!format)
        return std::nullopt;

    const bool cube = (header->caps2 & kCaps2CubeAllFaces) == kCaps2CubeAllFaces;
    const bool volume = !cube && (header->caps2 & kCaps2Volume);
    const bool mips = !cube && !volume && (header->flags & kFlagMipCount);
    const std::uint64_t count = PictureCount(*header);

    ByteReader in(file);
    DecodedDds result;
    std::uint64_t position = header->dataOffset;
    std::uint32_t width = header->width;
    std::uint32_t height = header->height;
    CompositeBudget composite;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Stop at the first picture that is empty, cut off, or would push the composite past
        // the limits; what was decoded before it is shown. The size check comes first, so the
        // byte count below cannot overflow.
        if (!FitsPixelCap(width, height) || !composite.Fits(width, height))
            break;
        const std::uint64_t bytes = PictureBytes(*format, width, height);
        if (!in.Has(position, bytes))
            break;
        Picture picture;
        if (!DecodePicture(*format, file.data() + position, width, height, picture))
            break;
        result.pictures.push_back(std::move(picture));
        composite.Add(width, height);
        position += bytes;
        if (mips) {
            width = std::max<std::uint32_t>(1, width / 2);
            height = std::max<std::uint32_t>(1, height / 2);
        }
    }
    if (result.pictures.empty())
        return std::nullopt;

    result.description = FormatText(*format) +
                         FormatAscii(" W=%d H=%d", static_cast<int>(header->width), static_cast<int>(header->height));
    if (cube)
        result.description += " CubeMap";
    else if (volume)
        result.description += FormatAscii(" VolumeDepth=%d", static_cast<int>(header->depth));
    else if (mips)
        result.description += FormatAscii(" MipMap=%d", static_cast<int>(count)); // as capped
    return result;
}

} // namespace zrx::graphic::dds
