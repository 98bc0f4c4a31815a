/*
 * Turns a whole DDS file into a list of pictures and a description line. DecodeDds reads the
 * header and format, lets LayoutOf say how the pictures follow one another, and walks the file
 * with one running byte position. DecodePicture allocates each picture and passes it to the block
 * or the row decoder, depending on whether the format has a block size. PictureBytes serves both
 * as the bounds check and as the step to the next picture, so it must match what those two
 * decoders consume. PictureCount relies on the same LayoutOf, which makes its answer the upper
 * bound of what DecodeDds returns.
 */
#include "modules/graphic/PX_DDS/DdsDecoder.h"

#include <algorithm>
#include <bit>

#include "modules/graphic/PX_DDS/DdsBlocks.h"
#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::dds {

namespace {

// One block into texels[16]; answers whether the block made the picture count as transparent.
using BlockDecoder = bool (*)(const Format&, const std::uint8_t*, std::uint32_t[16]);

bool Dxt1(const Format&, const std::uint8_t* block, std::uint32_t texels[16]) { return DecodeDxt1Block(block, texels); }
// DXT3 and DXT5 pictures count as transparent whatever their alpha values are; no texel is
// inspected.
bool Dxt3(const Format&, const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeDxt3Block(block, texels);
    return true;
}
bool Dxt5(const Format&, const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeDxt5Block(block, texels);
    return true;
}
bool Bc4(const Format& f, const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeBc4Block(block, f.signedChannels, texels);
    return false;
}
bool Bc5(const Format& f, const std::uint8_t* block, std::uint32_t texels[16])
{
    DecodeBc5Block(block, f.signedChannels, texels);
    return false;
}
bool Bc7(const Format&, const std::uint8_t* block, std::uint32_t texels[16]) { return DecodeBc7Block(block, texels); }

BlockDecoder BlockDecoderFor(const Format& f)
{
    // The three DXT forms share one kind and are told apart by FourCC. The default is BC7, so a
    // row format must not get here; DecodePicture sees to that by testing blockBytes.
    switch (f.kind) {
    case kDxt: return f.fourCC == kDxt1 ? Dxt1 : f.fourCC == kDxt3 ? Dxt3 : Dxt5;
    case kBc4: return Bc4;
    case kBc5: return Bc5;
    default: return Bc7;
    }
}

void DecodeBlocks(const Format& format, const std::uint8_t* data, Picture& out)
{
    const BlockDecoder decode = BlockDecoderFor(format);
    // Rounded up, as partly covered blocks are stored whole: width 5 needs two blocks, and the
    // second supplies min(4, 5 - 4) = 1 column.
    const std::int32_t blocksX = (out.width + 3) / 4;
    const std::int32_t blocksY = (out.height + 3) / 4;
    bool transparent = false;
    std::uint32_t texels[16];
    for (std::int32_t by = 0; by < blocksY; ++by) {
        const std::int32_t rows = std::min(4, out.height - by * 4);
        for (std::int32_t bx = 0; bx < blocksX; ++bx, data += format.blockBytes) {
            // One transparent block marks the whole picture. The decoder must run for each block,
            // so this must not become a short-circuiting ||.
            transparent |= decode(format, data, texels);
            const std::int32_t cols = std::min(4, out.width - bx * 4);
            // Partial edge blocks keep their top-left texels; the rest fall outside.
            for (std::int32_t y = 0; y < rows; ++y)
                std::copy_n(texels + 4 * y, cols, out.RowFromTop(by * 4 + y) + bx * 4);
        }
    }
    out.transparent = transparent;
}

// A channel by its mask, widened by the floor of the scale (5-bit 31 and 4-bit 15 give 255).
std::uint32_t Widen(std::uint32_t value, const Channel& c)
{
    // An absent channel reads as 0; without this test the division below would be by zero.
    if (!c.mask)
        return 0;
    // The largest value the mask can hold, so that a full channel gives 255. For mask 0x07E0 it is
    // 63, and pixel 0x0400 gives 32 * 255 / 63 = 129.
    const std::uint32_t max = c.mask >> c.shift;
    return static_cast<std::uint32_t>(std::uint64_t{(value & c.mask) >> c.shift} * 255 / max);
}

void DecodeRows(const Format& format, const std::uint8_t* data, Picture& out)
{
    const int kind = format.kind;
    // Row formats decide this from the format alone, even if all alpha bytes turn out to be 255.
    out.transparent = kind == kA8 || kind == kA8R8G8B8 || kind == kA8B8G8R8 || format.useAlpha;
    for (std::int32_t y = 0; y < out.height; ++y) {
        std::uint32_t* row = out.RowFromTop(y);
        for (std::int32_t x = 0; x < out.width; ++x, data += format.bytesPerPixel) {
            switch (kind) {
            // There is no colour in these files, so the alpha is shown as black of varying
            // transparency.
            case kA8: row[x] = PackPixel(0, 0, 0, 255u - data[0]); break;
            case kR8G8B8:
            case kX8R8G8B8: row[x] = PackPixel(data[0], data[1], data[2], 0); break;
            case kA8R8G8B8: row[x] = PackPixel(data[0], data[1], data[2], 255u - data[3]); break;
            // Here red is the first byte, while PackPixel takes blue first, so bytes 0 and 2
            // change places.
            case kB8G8R8:
            case kX8B8G8R8: row[x] = PackPixel(data[2], data[1], data[0], 0); break;
            case kA8B8G8R8: row[x] = PackPixel(data[2], data[1], data[0], 255u - data[3]); break;
            case kMaskedRgb:
            case kLuminance: {
                // MaskedFormat builds these kinds with 8 or 16 bits only, so a pixel is one byte
                // or two.
                const std::uint32_t v = format.bytesPerPixel == 1 ? data[0] : LoadU16(data);
                const std::uint32_t t = format.useAlpha ? 255u - Widen(v, format.alpha) : 0;
                const std::uint32_t r = Widen(v, format.red);
                row[x] = kind == kLuminance ? PackPixel(r, r, r, t)
                                            : PackPixel(Widen(v, format.blue), Widen(v, format.green), r, t);
                break;
            }
            }
        }
    }
}

// How the pictures lie in the file: `elements` one after the other (cube faces, array slices,
// volume slices or the one texture), each followed by `levels` - 1 smaller mip levels. The
// levels are shown only for a plain texture; cube faces and array slices show their top level
// and skip the others.
struct Layout {
    std::uint64_t elements = 1;
    std::uint32_t levels = 1;
    bool cube = false;
    bool volume = false;
    bool array = false;
    // Set only in the last branch of LayoutOf; cubes, volumes and arrays leave it false.
    bool showLevels = false;
};

std::uint32_t MipLevels(const Header& h)
{
    if (!(h.flags & kFlagMipCount))
        return 1;
    // More levels than halvings down to 1 x 1 cannot exist.
    const std::uint32_t largest = std::max<std::uint32_t>({h.width, h.height, 1});
    // A 256 x 64 texture has bit_width(256) = 9 levels, 256 down to 1, so a header claiming 40
    // gets 9 and one claiming 0 gets 1. Keeping `largest` at 1 or more also keeps the upper clamp
    // bound from falling below the lower one.
    const std::uint32_t levels = static_cast<std::uint32_t>(std::bit_width(largest));
    return std::clamp<std::uint32_t>(h.mipCount, 1, levels);
}

Layout LayoutOf(const Header& h)
{
    Layout l;
    l.levels = MipLevels(h);
    const std::uint64_t arraySize = std::max<std::uint32_t>(h.arraySize, 1);
    // All bits of the caps mask must be set; a legacy file with only some faces is not treated as
    // a cube. An array of two DX10 cubes gives 6 * 2 = 12 elements. The cube test comes first and
    // wins over the volume flag.
    if ((h.caps2 & kCaps2CubeAllFaces) == kCaps2CubeAllFaces || (h.dx10 && (h.miscFlag & kDx10MiscCube))) {
        l.cube = true;
        l.elements = 6 * (h.dx10 ? arraySize : 1);
    } else if ((h.caps2 & kCaps2Volume) || (h.dx10 && h.dimension == kDx10Texture3D)) {
        l.volume = true;
        l.elements = std::max<std::uint32_t>(h.depth, 1);
        l.levels = 1; // the slices of the top level lie together; smaller levels follow them
    } else if (h.dx10 && arraySize > 1) {
        l.array = true;
        l.elements = arraySize;
    } else {
        l.showLevels = true;
    }
    return l;
}

// Each side stops at 1 on its own: 8 x 2 runs 8 x 2, 4 x 1, 2 x 1, 1 x 1.
std::uint32_t Half(std::uint32_t x) { return std::max<std::uint32_t>(1, x / 2); }

} // namespace

std::uint64_t PictureBytes(const Format& format, std::uint32_t width, std::uint32_t height)
{
    if (format.blockBytes) {
        // Widening to 64 bits before adding 3 keeps sizes near the 32-bit limit from wrapping. A 5
        // x 5 picture of 8-byte blocks takes 2 * 2 * 8 = 32 bytes.
        const std::uint64_t blocks = ((std::uint64_t{width} + 3) / 4) * ((std::uint64_t{height} + 3) / 4);
        return blocks * static_cast<std::uint64_t>(format.blockBytes);
    }
    return std::uint64_t{width} * height * static_cast<std::uint64_t>(format.bytesPerPixel);
}

bool DecodePicture(const Format& format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height, Picture& out)
{
    if (format.kind == kUnknown || !out.Allocate(width, height))
        return false;
    if (format.blockBytes)
        DecodeBlocks(format, data, out);
    else
        DecodeRows(format, data, out);
    return true;
}

std::uint64_t PictureCount(const Header& h)
{
    const Layout l = LayoutOf(h);
    return l.showLevels ? l.levels : l.elements;
}

std::optional<DecodedDds> DecodeDds(std::span<const std::uint8_t> file)
{
    const std::optional<Header> header = ReadHeader(file);
    if (!header)
        return std::nullopt;
    const std::optional<Format> format = ParseFormat(*header);
    if (!format)
        return std::nullopt;
    const Layout layout = LayoutOf(*header);

    ByteReader in(file);
    DecodedDds result;
    // Shared by decodeAt, which moves it past each decoded picture, and by the loop below that
    // skips smaller levels.
    std::uint64_t position = header->dataOffset;
    CompositeBudget composite;
    // Stop at the first picture that is empty, cut off, or would push the composite past the
    // limits; what was decoded before it is shown. The size check comes first, so the byte
    // counts below cannot overflow.
    const auto decodeAt = [&](std::uint32_t width, std::uint32_t height) {
        if (!FitsPixelCap(width, height) || !composite.Fits(width, height))
            return false;
        const std::uint64_t bytes = PictureBytes(*format, width, height);
        Picture picture;
        // The range test must stay in front, since DecodePicture gets a bare pointer and no
        // length.
        if (!in.Has(position, bytes) || !DecodePicture(*format, file.data() + position, width, height, picture))
            return false;
        // List, budget and position change only after a success, so a failed picture leaves no
        // trace in any of them.
        result.pictures.push_back(std::move(picture));
        composite.Add(width, height);
        position += bytes;
        return true;
    };

    if (layout.showLevels) {
        std::uint32_t width = header->width;
        std::uint32_t height = header->height;
        // decodeAt runs inside the condition, so the first failure ends the loop and the sizes are
        // halved only after a success.
        for (std::uint32_t level = 0; level < layout.levels && decodeAt(width, height); ++level) {
            width = Half(width);
            height = Half(height);
        }
    } else {
        for (std::uint64_t e = 0; e < layout.elements; ++e) {
            if (!decodeAt(header->width, header->height))
                break;
            // Each face or slice carries its own smaller levels before the next one starts.
            std::uint32_t width = header->width;
            std::uint32_t height = header->height;
            for (std::uint32_t level = 1; level < layout.levels; ++level) {
                width = Half(width);
                height = Half(height);
                // Position may run past the end of the file here; the Has test of the next
                // decodeAt catches that.
                position += PictureBytes(*format, width, height);
            }
        }
    }
    if (result.pictures.empty())
        return std::nullopt;

    // The numbers come from the header and the layout, not from the pictures decoded, so a file
    // that is cut off still reports its announced counts.
    result.description = FormatText(*format) +
                         FormatAscii(" W=%d H=%d", static_cast<int>(header->width), static_cast<int>(header->height));
    if (layout.cube)
        result.description += " CubeMap";
    else if (layout.volume)
        result.description += FormatAscii(" VolumeDepth=%d", static_cast<int>(header->depth));
    else if (layout.array)
        result.description += FormatAscii(" ArraySize=%d", static_cast<int>(header->arraySize));
    else if (header->flags & kFlagMipCount)
        result.description += FormatAscii(" MipMap=%d", static_cast<int>(layout.levels)); // as capped
    return result;
}

} // namespace zrx::graphic::dds
