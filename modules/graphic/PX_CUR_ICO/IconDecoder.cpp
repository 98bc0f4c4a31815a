#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

#include <array>

#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::ico {

namespace {

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint64_t kDirectoryStart = 6;
constexpr std::uint64_t kEntryBytes = 16;
constexpr std::uint32_t kTransparentBlack = PackPixel(0, 0, 0, 255);

enum FileType : std::uint16_t { kIcon = 1, kCursor = 2 };

struct Entry {
    std::uint32_t size;   // 0 in the file means 256
    std::uint16_t hotX;   // planes for icons
    std::uint16_t hotY;   // bit count for icons
    std::uint64_t offset;
};

std::uint64_t Stride(std::uint64_t width, std::uint64_t bits) { return (width * bits + 31) / 32 * 4; }

// PNG image: the top-left size x size square, rows flipped into bottom-up order.
bool DecodePngImage(std::span<const std::uint8_t> data, std::uint32_t size, const PngDecoder& png, Picture& out)
{
    PngPixels decoded;
    if (!png || !png(data, decoded))
        return false;
    if (decoded.width < static_cast<std::int64_t>(size) || decoded.height < static_cast<std::int64_t>(size) ||
        decoded.pixels.size() != static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height))
        return false;
    if (!out.Allocate(size, size))
        return false;
    for (std::int32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* src = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.width;
        std::uint32_t* dst = out.RowFromTop(y);
        for (std::int32_t x = 0; x < out.width; ++x)
            dst[x] = (src[x] & 0x00FFFFFFu) | (255u - (src[x] >> 24)) << 24;
    }
    return true;
}

// Info-header image; answers the bit count for the description, 0 when the entry fails.
int DecodeDibImage(ByteReader& in, std::uint64_t start, bool cursor, std::uint32_t xorDib, Picture& out)
{
    // Checked first: a failed read would mark the shared reader and fail every later entry too.
    if (!in.Has(start, kInfoHeaderBytes))
        return 0;
    const std::int64_t width = in.I32(start + 4);
    const int bits = in.U16(start + 14);
    if (!in.ok() || !FitsPixelCap(width, width))
        return 0;
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    if (!indexed && bits != 16 && bits != 24 && bits != 32)
        return 0;
    const std::uint64_t paletteStart = start + kInfoHeaderBytes;
    const std::uint64_t paletteBytes = indexed ? (std::uint64_t{4} << bits) : 0;
    const std::uint64_t xorStart = paletteStart + paletteBytes;
    const std::uint64_t xorStride = Stride(width, bits);
    const std::uint64_t andStart = xorStart + xorStride * width;
    const std::uint64_t andStride = Stride(width, 1);
    const std::uint64_t andBytes = bits < 32 ? andStride * width : 0;
    if (!in.Has(paletteStart, paletteBytes) || !in.Has(xorStart, xorStride * width) || !in.Has(andStart, andBytes))
        return 0;

    std::array<std::uint32_t, 256> palette{};
    if (indexed) {
        for (std::uint64_t i = 0; i < (std::uint64_t{1} << bits); ++i) {
            const std::uint8_t* e = in.Data() + paletteStart + 4 * i;
            palette[i] = PackPixel(e[0], e[1], e[2], 0);
        }
    }
    if (!out.Allocate(width, width))
        return 0;
    for (std::int32_t y = 0; y < out.height; ++y) {
        // Rows stay in file order: the file's first row is the bottom one.
        const std::uint8_t* row = in.Data() + xorStart + xorStride * y;
        std::uint32_t* dst = out.Row(y);
        for (std::int32_t x = 0; x < out.width; ++x) {
            switch (bits) {
            case 1: dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1u]; break;
            case 4: dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u]; break;
            case 8: dst[x] = palette[row[x]]; break;
            case 16: {
                const std::uint32_t v = LoadU16(row + 2 * x);
                dst[x] = PackPixel((v & 31u) * 255 / 31, ((v >> 5) & 31u) * 255 / 31, ((v >> 10) & 31u) * 255 / 31, 0);
                break;
            }
            case 24: dst[x] = PackPixel(row[3 * x], row[3 * x + 1], row[3 * x + 2], 0); break;
            default: dst[x] = PackPixel(row[4 * x], row[4 * x + 1], row[4 * x + 2], 255u - row[4 * x + 3]); break;
            }
        }
        if (bits == 32)
            continue;
        const std::uint8_t* mask = in.Data() + andStart + andStride * y;
        for (std::int32_t x = 0; x < out.width; ++x) {
            if (!((mask[x >> 3] >> (7 - (x & 7))) & 1u))
                continue;
            dst[x] = (cursor && dst[x] == 0x00FFFFFFu) ? xorDib : kTransparentBlack;
        }
    }
    return bits;
}

} // namespace

int PngBitsPerPixel(std::span<const std::uint8_t> png)
{
    // Signature (8), IHDR length and type (8), width, height (8), then bit depth and colour type.
    if (png.size() < 26)
        return 0;
    const int depth = png[24];
    switch (png[25]) {
    case 0:
    case 3: return depth;
    case 2: return depth * 3;
    case 4: return depth * 2;
    case 6: return depth * 4;
    default: return 0;
    }
}

std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, std::uint32_t xorColor, const PngDecoder& png)
{
    ByteReader in(file);
    if (!in.Has(0, kDirectoryStart) || in.U16(0) != 0)
        return std::nullopt;
    const std::uint16_t type = in.U16(2);
    const std::uint16_t count = in.U16(4);
    if (type != kIcon && type != kCursor)
        return std::nullopt;
    const bool cursor = type == kCursor;
    const std::uint32_t xorDib = ColorRefToDib(xorColor);

    DecodedIcon result;
    CompositeBudget composite;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = kDirectoryStart + kEntryBytes * i;
        if (!in.Has(at, kEntryBytes))
            break; // the count promises more entries than the file holds
        Entry entry;
        entry.size = file[at] ? file[at] : 256;
        entry.hotX = in.U16(at + 4);
        entry.hotY = in.U16(at + 6);
        entry.offset = in.U32(at + 12);
        // The image runs from its offset to at most the end of the file; every read below is
        // checked against that.
        if (!in.Has(entry.offset, 4))
            continue;
        const std::span<const std::uint8_t> data = file.subspan(static_cast<std::size_t>(entry.offset));

        Picture picture;
        int bits = 0;
        if (in.U32(entry.offset) != kInfoHeaderBytes) {
            if (DecodePngImage(data, entry.size, png, picture))
                bits = PngBitsPerPixel(data);
        } else {
            bits = DecodeDibImage(in, entry.offset, cursor, xorDib, picture);
        }
        if (picture.pixels.empty())
            continue;
        // An image that would push the composite past the limits is left out.
        if (!composite.Fits(picture.width, picture.height))
            continue;
        composite.Add(picture.width, picture.height);
        picture.transparent = true;

        if (!result.description.empty())
            result.description += " : ";
        if (cursor)
            result.description += FormatAscii("%dbit %dpx (%d,%d)", bits, static_cast<int>(entry.size), entry.hotX, entry.hotY);
        else
            result.description += FormatAscii("%dbit %dpx", bits, static_cast<int>(entry.size));
        result.pictures.push_back(std::move(picture));
    }
    if (result.pictures.empty())
        return std::nullopt;
    return result;
}

} // namespace zrx::graphic::ico
