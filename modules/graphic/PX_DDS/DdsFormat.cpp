#include "modules/graphic/PX_DDS/DdsFormat.h"

#include <bit>

#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::dds {

namespace {

Channel MakeChannel(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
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
    default: return "UNKNOWN";
    }
}

} // namespace

std::optional<Header> ReadHeader(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    if (!in.Has(0, 128) || in.U32(0) != kMagic)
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
    h.dataOffset = (h.fourCC == kDx10 && (h.pixelFlags & kPixelFourCC)) ? 148 : 128;
    return h;
}

std::optional<Format> ParseFormat(const Header& h)
{
    Format f;
    f.fourCC = h.fourCC;
    f.red = MakeChannel(h.masks[0]);
    f.green = MakeChannel(h.masks[1]);
    f.blue = MakeChannel(h.masks[2]);
    f.alpha = MakeChannel(h.masks[3]);
    if ((h.pixelFlags & kPixelFourCC) && (h.fourCC == kDxt1 || h.fourCC == kDxt3 || h.fourCC == kDxt5)) {
        f.kind = kDxt;
        f.bits = h.fourCC == kDxt1 ? 16 : 20;
        return f;
    }
    f.bits = static_cast<int>(h.bitCount);
    if (h.bitCount == 8 && (h.pixelFlags & kPixelAlphaOnly)) {
        f.kind = kA8;
        f.bytesPerPixel = 1;
        return f;
    }
    if (h.bitCount == 24 && (h.pixelFlags & kPixelRgb)) {
        f.kind = kR8G8B8;
        f.bytesPerPixel = 3;
        return f;
    }
    if (h.bitCount == 32 && (h.pixelFlags & kPixelRgb)) {
        const bool alpha = (h.pixelFlags & kPixelAlpha) != 0;
        f.bytesPerPixel = 4;
        if (f.red.mask && f.red.shift == 16) {
            f.kind = alpha ? kA8R8G8B8 : kX8R8G8B8;
            return f;
        }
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
    return FormatAscii("%dbit %s ", format.bits, KindName(format.kind));
}

} // namespace zrx::graphic::dds
