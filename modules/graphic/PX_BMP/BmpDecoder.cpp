#include "modules/graphic/PX_BMP/BmpDecoder.h"

#include <algorithm>
#include <array>

#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::bmp {

namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
// Width, height, bit count and colours used sit at fixed places of a 40-byte info header; a
// shorter (core) header would put other fields there.
constexpr std::uint32_t kMinInfoHeaderBytes = 40;

struct Palette {
    std::array<std::uint32_t, 256> colours{}; // B, G, R, alpha; entries past the file's count stay black
    bool anyReserved = false;
};

bool ReadPalette(ByteReader& in, std::uint64_t start, std::uint32_t colorsUsed, int bits, Palette& palette)
{
    const std::uint64_t full = std::uint64_t{1} << bits;
    const std::uint64_t count = std::min<std::uint64_t>(colorsUsed ? colorsUsed : full, full);
    if (!in.Has(start, count * 4))
        return false;
    for (std::uint64_t i = 0; i < full; ++i)
        palette.colours[i] = PackPixel(0, 0, 0, 255);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = in.Data() + start + i * 4;
        palette.colours[i] = PackPixel(e[0], e[1], e[2], e[3] == 0 ? 255u : 255u - e[3]);
        palette.anyReserved |= e[3] != 0;
    }
    return true;
}

void DecodeIndexed(const std::uint8_t* row, int bits, const Palette& palette, std::uint32_t* out, std::int32_t width,
                   bool& transparent)
{
    const std::uint32_t blackZero = palette.colours[0] & 0x00FFFFFFu;
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t index;
        if (bits == 1)
            index = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        else if (bits == 4)
            index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
        else
            index = row[x];
        if (!palette.anyReserved && index == 0 && blackZero == 0) {
            out[x] = 0;
            transparent = true;
        } else {
            out[x] = palette.colours[index];
        }
    }
}

void DecodeDirect(const std::uint8_t* row, int bits, std::uint32_t* out, std::int32_t width, bool& transparent)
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
            const std::uint32_t a = p[3];
            if (a < 255) {
                transparent = true;
                out[x] = PackPixel(p[0] * a / 255, p[1] * a / 255, p[2] * a / 255, a);
            } else {
                out[x] = PackPixel(p[0], p[1], p[2], 255);
            }
        }
    }
}

} // namespace

std::optional<DecodedBmp> DecodeBmp(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    if (!in.Has(0, kFileHeaderBytes + kMinInfoHeaderBytes) || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint64_t dataOffset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    const std::int64_t width = in.I32(18);
    const std::int64_t rawHeight = in.I32(22);
    const int bits = in.U16(28);
    const std::uint32_t colorsUsed = in.U32(46);
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -rawHeight : rawHeight;
    if (headerSize < kMinInfoHeaderBytes || !in.Has(kFileHeaderBytes, headerSize) || !FitsPixelCap(width, height))
        return std::nullopt;

    DecodedBmp result;
    result.bitCount = bits;
    Picture& out = result.picture;
    if (!out.Allocate(width, height))
        return std::nullopt;

    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    const bool direct = bits == 16 || bits == 24 || bits == 32;
    bool transparent = false;
    if (indexed || direct) {
        const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (!in.Has(dataOffset, stride * static_cast<std::uint64_t>(height)))
            return std::nullopt;
        Palette palette;
        if (indexed && !ReadPalette(in, kFileHeaderBytes + headerSize, colorsUsed, bits, palette))
            return std::nullopt;
        transparent = indexed && palette.anyReserved;
        for (std::int32_t r = 0; r < out.height; ++r) {
            const std::uint8_t* row = file.data() + dataOffset + stride * static_cast<std::uint64_t>(r);
            std::uint32_t* dst = topDown ? out.RowFromTop(r) : out.Row(r);
            if (indexed)
                DecodeIndexed(row, bits, palette, dst, out.width, transparent);
            else
                DecodeDirect(row, bits, dst, out.width, transparent);
        }
    }
    // Any other bit count keeps the zeroed picture, as a load that succeeds.
    out.transparent = transparent;
    result.description = FormatAscii("%dbit W=%d H=%d", bits, out.width, out.height);
    return result;
}

} // namespace zrx::graphic::bmp
