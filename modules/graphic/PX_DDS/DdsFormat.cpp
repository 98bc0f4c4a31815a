/*
 * Reads the fixed header fields of a DDS file, turns them into a Format record that says how
 * pixels are stored, and words that record as text. ReadHeader only copies fields; ParseFormat
 * interprets them, trying the DX10 code, then the FourCC, then bit count, flags and masks. A
 * finished record has either blockBytes or bytesPerPixel set and the other at 0, and the decoders
 * choose their path by that. The DXT kinds also need their FourCC, and the mask kinds their
 * channels and name.
 */
#include "modules/graphic/PX_DDS/DdsFormat.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::dds {

namespace {

// The DX10 header follows directly after these bytes, so with it the pixels start at 148.
constexpr std::uint64_t kHeaderBytes = 128;
constexpr std::uint64_t kDx10HeaderBytes = 20;

Channel MakeChannel(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    // countr_zero(0) would be 32, and shifting a 32-bit value that far is undefined, so an empty
    // mask gets shift 0. Mask 0x07E0 gives shift 5 and width 6.
    c.shift = mask ? std::countr_zero(mask) : 0;
    c.width = std::popcount(mask);
    return c;
}

const char* KindName(int kind)
{
    switch (kind) {
    case kR8G8B8: return "R8G8B8";
    case kA8R8G8B8: return "A8R8G8B8";
    case kX8R8G8B8: return "X8R8G8B8";
    case kA8: return "A8";
    case kA8B8G8R8: return "A8B8G8R8";
    case kX8B8G8R8: return "X8B8G8R8";
    case kB8G8R8: return "B8G8R8";
    case kBc4: return "BC4";
    case kBc5: return "BC5";
    case kBc7: return "BC7";
    default: return "UNKNOWN";
    }
}

// The channel layout as a name, highest bits first: "R5G6B5", "A1R5G5B5", "X1R5G5B5", "A8L8".
// Bits no used mask covers are named X.
std::string MaskName(const Format& f)
{
    struct Part {
        int shift;
        int width;
        char letter;
    };
    std::vector<Part> parts;
    std::uint32_t used = 0;
    const auto add = [&](const Channel& c, char letter) {
        if (!c.mask)
            return;
        // The named width runs from the lowest to the highest set bit: 0x07E0 gives 11 - 5 = 6.
        parts.push_back({c.shift, static_cast<int>(std::bit_width(c.mask)) - c.shift, letter});
        used |= c.mask;
    };
    if (f.kind == kLuminance) {
        add(f.red, 'L');
    } else {
        add(f.red, 'R');
        add(f.green, 'G');
        add(f.blue, 'B');
    }
    if (f.useAlpha)
        add(f.alpha, 'A');
    // Collects each run of uncovered bits as one X part. Masks 0x7C00, 0x03E0 and 0x001F leave bit
    // 15 free, which becomes "X1"; an alpha mask that is not in use ends up as X too.
    for (int bit = 0; bit < f.bits;) {
        if (used >> bit & 1u) {
            ++bit;
            continue;
        }
        int end = bit;
        while (end < f.bits && !(used >> end & 1u))
            ++end;
        parts.push_back({bit, end - bit, 'X'});
        bit = end;
    }
    // Parts were added by channel and gaps last, so sorting is what puts the highest bits first.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.shift > b.shift; });
    std::string name;
    for (const Part& p : parts)
        name += FormatAscii("%c%d", p.letter, p.width);
    return name;
}

// 16-bit colour by masks, or 8- and 16-bit luminance: every channel within the pixel's bits.
std::optional<Format> MaskedFormat(int kind, int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                   std::uint32_t a, bool useAlpha)
{
    Format f;
    f.kind = kind;
    f.bits = bits;
    f.bytesPerPixel = bits / 8;
    f.red = MakeChannel(r);
    f.green = MakeChannel(g);
    f.blue = MakeChannel(b);
    f.alpha = MakeChannel(a);
    // Both the flag and a mask are needed. With an empty mask Widen would return 0 as alpha, and
    // the row decoder would make each pixel fully clear.
    f.useAlpha = useAlpha && a != 0;
    const std::uint32_t limit = bits == 8 ? 0xFFu : 0xFFFFu;
    // Rejects masks reaching beyond the pixel and pixels without any colour mask. The alpha mask
    // is held to the limit even when alpha is not in use.
    if (((r | g | b | a) & ~limit) != 0 || (r | g | b) == 0)
        return std::nullopt;
    f.name = MaskName(f);
    return f;
}

// `bits` serves the description only; file sizes come from blockBytes. DXT1 is therefore listed
// with 16 although 8 bytes for 16 texels are 4 bits each.
Format BlockFormat(int kind, int bits, int blockBytes, std::uint32_t fourCC = 0, bool signedChannels = false)
{
    Format f;
    f.kind = kind;
    f.bits = bits;
    f.blockBytes = blockBytes;
    f.fourCC = fourCC;
    f.signedChannels = signedChannels;
    return f;
}

Format RowFormat(int kind, int bits)
{
    Format f;
    f.kind = kind;
    f.bits = bits;
    f.bytesPerPixel = bits / 8;
    return f;
}

// The format a DX10 header names, for the formats PX_DDS decodes (typeless and sRGB forms read
// as their plain form).
std::optional<Format> Dx10Format(std::uint32_t dxgi)
{
    switch (dxgi) {
    case 27: case 28: case 29: return RowFormat(kA8B8G8R8, 32);  // R8G8B8A8
    case 87: case 90: case 91: return RowFormat(kA8R8G8B8, 32);  // B8G8R8A8
    case 88: case 92: case 93: return RowFormat(kX8R8G8B8, 32);  // B8G8R8X8
    case 65: return RowFormat(kA8, 8);                           // A8
    // Fixed masks send these codes through the same path as legacy 16-bit files, including the
    // name built from the masks.
    case 85: return MaskedFormat(kMaskedRgb, 16, 0xF800, 0x07E0, 0x001F, 0, false); // B5G6R5
    case 86: return MaskedFormat(kMaskedRgb, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, true); // B5G5R5A1
    case 115: return MaskedFormat(kMaskedRgb, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, true); // B4G4R4A4
    case 70: case 71: case 72: return BlockFormat(kDxt, 16, 8, kDxt1);
    case 73: case 74: case 75: return BlockFormat(kDxt, 20, 16, kDxt3);
    case 76: case 77: case 78: return BlockFormat(kDxt, 24, 16, kDxt5);
    case 79: case 80: return BlockFormat(kBc4, 4, 8);
    case 81: return BlockFormat(kBc4, 4, 8, 0, true);
    case 82: case 83: return BlockFormat(kBc5, 8, 16);
    case 84: return BlockFormat(kBc5, 8, 16, 0, true);
    case 97: case 98: case 99: return BlockFormat(kBc7, 8, 16);
    default: return std::nullopt;
    }
}

std::optional<Format> FourCCFormat(std::uint32_t fourCC)
{
    if (fourCC == kDxt1)
        return BlockFormat(kDxt, 16, 8, kDxt1);
    // The FourCC stays in the record because the DXT forms share kDxt and the decoder is picked by
    // it; BC4 and BC5 have kinds of their own and leave it 0.
    if (fourCC == kDxt3 || fourCC == kDxt5)
        return BlockFormat(kDxt, fourCC == kDxt3 ? 20 : 24, 16, fourCC);
    if (fourCC == FourCC('A', 'T', 'I', '1') || fourCC == FourCC('B', 'C', '4', 'U'))
        return BlockFormat(kBc4, 4, 8);
    if (fourCC == FourCC('B', 'C', '4', 'S'))
        return BlockFormat(kBc4, 4, 8, 0, true);
    if (fourCC == FourCC('A', 'T', 'I', '2') || fourCC == FourCC('B', 'C', '5', 'U'))
        return BlockFormat(kBc5, 8, 16);
    if (fourCC == FourCC('B', 'C', '5', 'S'))
        return BlockFormat(kBc5, 8, 16, 0, true);
    return std::nullopt;
}

} // namespace

std::optional<Header> ReadHeader(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    // The length test comes first and covers the fixed-offset reads of the main header, the last
    // of which is at 112.
    if (!in.Has(0, kHeaderBytes) || in.U32(0) != kMagic)
        return std::nullopt;
    Header h;
    h.flags = in.U32(8);
    h.height = in.U32(12);
    h.width = in.U32(16);
    h.depth = in.U32(24);
    h.mipCount = in.U32(28);
    h.pixelFlags = in.U32(80);
    h.fourCC = in.U32(84);
    h.bitCount = in.U32(88);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = in.U32(92 + 4 * i);
    h.caps2 = in.U32(112);
    // Without the FourCC pixel flag the "DX10" code is ignored, and the pixels are taken to start
    // at 128.
    h.dx10 = h.fourCC == kDx10 && (h.pixelFlags & kPixelFourCC);
    h.dataOffset = kHeaderBytes;
    if (h.dx10) {
        // The extension needs its own length test, as the first one covered 128 bytes only.
        if (!in.Has(kHeaderBytes, kDx10HeaderBytes))
            return std::nullopt;
        h.dxgiFormat = in.U32(128);
        h.dimension = in.U32(132);
        h.miscFlag = in.U32(136);
        h.arraySize = in.U32(140);
        h.dataOffset += kDx10HeaderBytes;
    }
    return h;
}

std::optional<Format> ParseFormat(const Header& h)
{
    if (h.dx10) {
        if (std::optional<Format> f = Dx10Format(h.dxgiFormat))
            return f;
    }
    // A DX10 header gets here only when its code is not listed. FourCCFormat does not know "DX10"
    // either, so such a file goes on to the bit count and masks.
    if (h.pixelFlags & kPixelFourCC) {
        if (std::optional<Format> f = FourCCFormat(h.fourCC))
            return f;
    }
    const bool alpha = (h.pixelFlags & kPixelAlpha) != 0;
    if (h.bitCount == 8 && (h.pixelFlags & kPixelAlphaOnly))
        return RowFormat(kA8, 8);
    // Luminance uses the first mask only. Masks 0x00FF and 0xFF00 with the alpha flag give "A8L8".
    // A mask set that MaskedFormat refuses ends the parse here, with no later form tried.
    if ((h.pixelFlags & kPixelLuminance) && (h.bitCount == 8 || h.bitCount == 16))
        return MaskedFormat(kLuminance, static_cast<int>(h.bitCount), h.masks[0], 0, 0, h.masks[3], alpha);
    if (h.bitCount == 16 && (h.pixelFlags & kPixelRgb))
        return MaskedFormat(kMaskedRgb, 16, h.masks[0], h.masks[1], h.masks[2], h.masks[3], alpha);

    // The 24- and 32-bit forms are reduced to byte orders; the row decoder reads their bytes
    // directly and does not apply these masks.
    Format f;
    f.fourCC = h.fourCC;
    f.red = MakeChannel(h.masks[0]);
    f.green = MakeChannel(h.masks[1]);
    f.blue = MakeChannel(h.masks[2]);
    f.alpha = MakeChannel(h.masks[3]);
    f.bits = static_cast<int>(h.bitCount);
    if (h.bitCount == 24 && (h.pixelFlags & kPixelRgb)) {
        // Bytes R, G, B when the masks say so; B, G, R otherwise (also with no masks at all).
        f.kind = h.masks[0] == 0xFF && h.masks[2] == 0xFF0000 ? kB8G8R8 : kR8G8B8;
        f.bytesPerPixel = 3;
        return f;
    }
    if (h.bitCount == 32 && (h.pixelFlags & kPixelRgb)) {
        f.bytesPerPixel = 4;
        // Red starting at bit 16 is the third byte of a little-endian pixel, so the file order is
        // B, G, R.
        if (f.red.mask && f.red.shift == 16) {
            f.kind = alpha ? kA8R8G8B8 : kX8R8G8B8;
            return f;
        }
        // The mirrored case: blue in the third byte means the file order is R, G, B. With neither
        // channel there, the format is refused.
        if (f.blue.mask && f.blue.shift == 16) {
            f.kind = alpha ? kA8B8G8R8 : kX8B8G8R8;
            return f;
        }
    }
    return std::nullopt;
}

std::string FormatText(const Format& format)
{
    if (format.kind == kDxt) {
        if (format.fourCC == kDxt1)
            return "16bit DXT1 R5G6B5 ";
        if (format.fourCC == kDxt3)
            return "20bit DXT3 A4R5G6B5 ";
        return "24bit DXT5 A8R5G6B5 ";
    }
    if (format.kind == kMaskedRgb || format.kind == kLuminance)
        return FormatAscii("%dbit %s ", format.bits, format.name.c_str());
    // A signed BC5 record reads "8bit BC5 SNORM ".
    return FormatAscii("%dbit %s%s ", format.bits, KindName(format.kind), format.signedChannels ? " SNORM" : "");
}

} // namespace zrx::graphic::dds
