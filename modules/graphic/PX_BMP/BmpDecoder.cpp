#include "modules/graphic/PX_BMP/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::bmp {

namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
// The OS/2 core header: 16-bit width and height, three-byte palette entries, no compression.
constexpr std::uint32_t kCoreHeaderBytes = 12;
// Width, height, bit count, compression and colours used sit at fixed places of a header of at
// least 40 bytes; from 52 bytes on it holds the colour masks, from 56 the alpha mask too.
constexpr std::uint32_t kMinInfoHeaderBytes = 40;
constexpr std::uint32_t kMasksInHeaderBytes = 52;
constexpr std::uint32_t kAlphaMaskInHeaderBytes = 56;

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

struct Header {
    std::uint64_t dataOffset = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::uint64_t paletteStart = 0;
    std::uint64_t paletteEntryBytes = 4;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha (bit-field files only)
};

std::optional<Header> ReadHeader(ByteReader& in)
{
    if (!in.Has(0, kFileHeaderBytes + 4) || in.U8(0) != 'B' || in.U8(1) != 'M')
        return std::nullopt;
    Header h;
    h.dataOffset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    if (!in.Has(kFileHeaderBytes, headerSize))
        return std::nullopt;
    h.paletteStart = kFileHeaderBytes + headerSize;
    if (headerSize == kCoreHeaderBytes) {
        h.width = in.U16(18);
        h.height = in.U16(20);
        h.bits = in.U16(24);
        h.paletteEntryBytes = 3;
        return h;
    }
    if (headerSize < kMinInfoHeaderBytes)
        return std::nullopt;
    h.width = in.I32(18);
    const std::int64_t rawHeight = in.I32(22);
    h.topDown = rawHeight < 0;
    h.height = h.topDown ? -rawHeight : rawHeight;
    h.bits = in.U16(28);
    h.compression = in.U32(30);
    h.colorsUsed = in.U32(46);
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // A 40-byte header is followed by the masks; longer headers hold them.
        const bool inHeader = headerSize >= kMasksInHeaderBytes;
        const std::uint64_t at = inHeader ? kFileHeaderBytes + 40 : h.paletteStart;
        const bool alpha = inHeader ? headerSize >= kAlphaMaskInHeaderBytes : h.compression == kAlphaBitFields;
        const int count = alpha ? 4 : 3;
        if (!in.Has(at, 4u * count))
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            h.masks[i] = in.U32(at + 4u * i);
        if (!inHeader)
            h.paletteStart += 4u * count;
    }
    return h;
}

// The layouts this decoder reads. Anything else answers "not loaded": bit counts 0 (JPEG or
// PNG inside), 2 and 64, JPEG and PNG compression, run-length codes with the wrong bit count,
// and codes it does not know. A blank picture would pass for a loaded one.
bool Supported(const Header& h)
{
    switch (h.compression) {
    case kRgb: return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    case kRle8: return h.bits == 8 && !h.topDown;
    case kRle4: return h.bits == 4 && !h.topDown;
    case kBitFields:
    case kAlphaBitFields: return h.bits == 16 || h.bits == 32;
    default: return false;
    }
}

struct Palette {
    std::array<std::uint32_t, 256> colours{}; // B, G, R, alpha; entries past the file's count are opaque black
    bool anyReserved = false;
};

bool ReadPalette(ByteReader& in, const Header& h, Palette& palette)
{
    const std::uint64_t full = std::uint64_t{1} << h.bits;
    const std::uint64_t count = std::min<std::uint64_t>(h.colorsUsed ? h.colorsUsed : full, full);
    if (!in.Has(h.paletteStart, count * h.paletteEntryBytes))
        return false;
    for (std::uint64_t i = 0; i < full; ++i)
        palette.colours[i] = PackPixel(0, 0, 0, 255);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = in.Data() + h.paletteStart + i * h.paletteEntryBytes;
        const std::uint8_t reserved = h.paletteEntryBytes == 4 ? e[3] : 0;
        palette.colours[i] = PackPixel(e[0], e[1], e[2], reserved == 0 ? 255u : 255u - reserved);
        palette.anyReserved |= reserved != 0;
    }
    return true;
}

// Palette index to pixel; black entry 0 is transparent unless the palette carries alpha.
std::uint32_t IndexedPixel(std::uint32_t index, const Palette& palette, bool& transparent)
{
    if (!palette.anyReserved && index == 0 && (palette.colours[0] & 0x00FFFFFFu) == 0) {
        transparent = true;
        return 0;
    }
    return palette.colours[index];
}

void DecodeIndexedRow(const std::uint8_t* row, int bits, const Palette& palette, std::uint32_t* out,
                      std::int32_t width, bool& transparent)
{
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t index;
        if (bits == 1)
            index = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        else if (bits == 4)
            index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
        else
            index = row[x];
        out[x] = IndexedPixel(index, palette, transparent);
    }
}

std::uint32_t WithAlpha(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a, bool& transparent)
{
    if (a >= 255)
        return PackPixel(b, g, r, 255);
    transparent = true;
    return PackPixel(b * a / 255, g * a / 255, r * a / 255, a);
}

void DecodeDirectRow(const std::uint8_t* row, int bits, std::uint32_t* out, std::int32_t width, bool& transparent)
{
    for (std::int32_t x = 0; x < width; ++x) {
        if (bits == 16) {
            const std::uint32_t v = LoadU16(row + 2 * x);
            out[x] = PackPixel((v & 31u) * 255 / 31, ((v >> 5) & 31u) * 255 / 31, ((v >> 10) & 31u) * 255 / 31, 255);
        } else if (bits == 24) {
            const std::uint8_t* p = row + 3 * x;
            out[x] = PackPixel(p[0], p[1], p[2], 255);
        } else {
            const std::uint8_t* p = row + 4 * x;
            out[x] = WithAlpha(p[0], p[1], p[2], p[3], transparent);
        }
    }
}

// One channel of a bit-field pixel, widened to 8 bits by the floor of the scale, as the 5-bit
// channels of plain 16-bit files are.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit MaskChannel(std::uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m ? m >> shift : 0) {}
    std::uint32_t Widen(std::uint32_t v) const
    {
        return max ? static_cast<std::uint32_t>(std::uint64_t{(v & mask) >> shift} * 255 / max) : 0;
    }
};

void DecodeBitFieldRow(const std::uint8_t* row, int bits, const MaskChannel (&c)[4], std::uint32_t* out,
                       std::int32_t width, bool& transparent)
{
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint32_t v = bits == 16 ? LoadU16(row + 2 * x) : LoadU32(row + 4 * x);
        const std::uint32_t a = c[3].mask ? c[3].Widen(v) : 255;
        out[x] = WithAlpha(c[2].Widen(v), c[1].Widen(v), c[0].Widen(v), a, transparent);
    }
}

// Run-length data into palette indices, one per pixel (left in the pixels, mapped afterwards).
// Pixels the codes skip keep index 0; runs are clipped at the right edge and rows past the top
// end the decoding. Data that ends without an end-of-bitmap code keeps what was decoded.
void DecodeRunLength(std::span<const std::uint8_t> data, bool fourBit, Picture& out)
{
    std::size_t at = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto put = [&](std::uint32_t index) {
        if (x < out.width)
            out.Row(static_cast<std::int32_t>(y))[x] = index;
        ++x;
    };
    while (at + 2 <= data.size() && y < out.height) {
        const std::uint32_t count = data[at];
        const std::uint32_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count && x < out.width; ++i)
                put(fourBit ? ((i & 1) ? value & 15u : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta: right and up
            if (at + 2 > data.size())
                return;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else { // absolute: `value` indices, padded to a 16-bit boundary
            const std::size_t bytes = fourBit ? (value + 1) / 2 : value;
            if (at + bytes > data.size())
                return;
            for (std::uint32_t i = 0; i < value; ++i)
                put(fourBit ? ((i & 1) ? data[at + i / 2] & 15u : data[at + i / 2] >> 4) : data[at + i]);
            at += bytes + (bytes & 1);
        }
    }
}

} // namespace

std::optional<DecodedBmp> DecodeBmp(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    const std::optional<Header> header = ReadHeader(in);
    if (!header || !Supported(*header) || !FitsPixelCap(header->width, header->height))
        return std::nullopt;
    const Header& h = *header;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const bool bitFields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    const bool indexed = h.bits <= 8;

    // Everything the pixels come from is checked before the picture is allocated, so a header
    // that claims a large picture without its data costs nothing.
    const std::uint64_t stride = (static_cast<std::uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    const std::uint64_t dataBytes = rle ? 2 : stride * static_cast<std::uint64_t>(h.height);
    if (!in.Has(h.dataOffset, dataBytes))
        return std::nullopt;
    Palette palette;
    if (indexed && !ReadPalette(in, h, palette))
        return std::nullopt;

    DecodedBmp result;
    result.bitCount = h.bits;
    Picture& out = result.picture;
    if (!out.Allocate(h.width, h.height))
        return std::nullopt;

    bool transparent = indexed && palette.anyReserved;
    if (rle) {
        DecodeRunLength(file.subspan(static_cast<std::size_t>(h.dataOffset)), h.compression == kRle4, out);
        for (std::uint32_t& pixel : out.pixels)
            pixel = IndexedPixel(pixel, palette, transparent);
    } else {
        const MaskChannel channels[4] = {MaskChannel(h.masks[0]), MaskChannel(h.masks[1]), MaskChannel(h.masks[2]),
                                         MaskChannel(h.masks[3])};
        for (std::int32_t r = 0; r < out.height; ++r) {
            const std::uint8_t* row = file.data() + h.dataOffset + stride * static_cast<std::uint64_t>(r);
            std::uint32_t* dst = h.topDown ? out.RowFromTop(r) : out.Row(r);
            if (indexed)
                DecodeIndexedRow(row, h.bits, palette, dst, out.width, transparent);
            else if (bitFields)
                DecodeBitFieldRow(row, h.bits, channels, dst, out.width, transparent);
            else
                DecodeDirectRow(row, h.bits, dst, out.width, transparent);
        }
    }
    out.transparent = transparent;
    result.description = FormatAscii("%dbit W=%d H=%d", h.bits, out.width, out.height);
    return result;
}

} // namespace zrx::graphic::bmp
