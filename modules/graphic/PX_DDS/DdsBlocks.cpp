/*
 * Expands 4 x 4 compressed texture blocks into 16 packed pixels whose fourth byte holds
 * transparency, 0 for opaque and 255 for fully clear. Colour blocks take two steps: ColourPalette
 * builds four colours from two 5:6:5 endpoints, then ColourIndices picks one per texel. DXT5 alpha
 * and the BC4 and BC5 channels share ChannelBlock, which does the same with eight values and 3-bit
 * indices. The DXT3 and DXT5 decoders write colour first and then replace the fourth byte, so that
 * order must stay.
 */
#include "modules/graphic/PX_DDS/DdsBlocks.h"

#include <algorithm>

#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::dds {

namespace {

// Channel values of an expanded colour.
struct Rgb {
    std::uint32_t r, g, b;
};

Rgb Split565(std::uint16_t v)
{
    // Multiplying before the floor division keeps the full range: 31 and 63 both give 255, and a
    // 5-bit 16 gives 4080 / 31 = 131.
    return {((v >> 11) & 31u) * 255 / 31, ((v >> 5) & 63u) * 255 / 63, (v & 31u) * 255 / 31};
}

// Fills the four-colour palette; answers whether the three-colour form was used.
bool ColourPalette(const std::uint8_t* block, bool allowThreeColour, std::uint32_t palette[4])
{
    const std::uint16_t c0 = LoadU16(block);
    const std::uint16_t c1 = LoadU16(block + 2);
    const Rgb a = Split565(c0);
    const Rgb b = Split565(c1);
    palette[0] = PackPixel(a.b, a.g, a.r, 0);
    palette[1] = PackPixel(b.b, b.g, b.r, 0);
    // The order of the raw 16-bit endpoints selects the form; equal endpoints take the
    // three-colour one. DXT3 and DXT5 pass false and so get four opaque colours in either order.
    if (c0 > c1 || !allowThreeColour) {
        palette[2] = PackPixel((2 * a.b + b.b) / 3, (2 * a.g + b.g) / 3, (2 * a.r + b.r) / 3, 0);
        palette[3] = PackPixel((a.b + 2 * b.b) / 3, (a.g + 2 * b.g) / 3, (a.r + 2 * b.r) / 3, 0);
        return false;
    }
    palette[2] = PackPixel((a.b + b.b) / 2, (a.g + b.g) / 2, (a.r + b.r) / 2, 0);
    palette[3] = PackPixel(0, 0, 0, 255);
    return true;
}

void ColourIndices(const std::uint8_t* block, const std::uint32_t palette[4], std::uint32_t texels[16])
{
    const std::uint32_t indices = LoadU32(block + 4);
    // Texel 0 uses the lowest two bits. A low byte of 0xE4 (11 10 01 00) gives the top row palette
    // entries 0, 1, 2, 3.
    for (int i = 0; i < 16; ++i)
        texels[i] = palette[(indices >> (2 * i)) & 3u];
}

} // namespace

std::uint32_t Expand565(std::uint16_t value)
{
    const Rgb c = Split565(value);
    return PackPixel(c.b, c.g, c.r, 0);
}

bool DecodeDxt1Block(const std::uint8_t* block, std::uint32_t texels[16])
{
    std::uint32_t palette[4];
    // This depends on the endpoints alone, so a block can answer true although none of its texels
    // uses the clear entry.
    const bool threeColour = ColourPalette(block, true, palette);
    ColourIndices(block, palette, texels);
    return threeColour;
}

void DecodeDxt3Block(const std::uint8_t* block, std::uint32_t texels[16])
{
    std::uint32_t palette[4];
    ColourPalette(block + 8, false, palette);
    ColourIndices(block + 8, palette, texels);
    const std::uint64_t alphas = static_cast<std::uint64_t>(LoadU32(block)) | static_cast<std::uint64_t>(LoadU32(block + 4)) << 32;
    for (int i = 0; i < 16; ++i) {
        // Times 17 spreads 0..15 over 0..255: alpha 8 becomes 136 and is stored as transparency
        // 119.
        const std::uint32_t alpha = static_cast<std::uint32_t>((alphas >> (4 * i)) & 15u) * 17;
        texels[i] = (texels[i] & 0x00FFFFFFu) | (255 - alpha) << 24;
    }
}

namespace {

// The eight values of a DXT5 alpha or BC4 channel block, as the DXT5 rule gives them.
void UnsignedChannelPalette(std::uint32_t a0, std::uint32_t a1, std::uint32_t values[8])
{
    values[0] = a0;
    values[1] = a1;
    // With 255 and 0 the first step is 6 * 255 / 7 = 218. With 0 and 255 the other branch gives
    // 255 / 5 = 51 and adds the exact ends 0 and 255.
    if (a0 > a1) {
        for (std::uint32_t i = 1; i <= 6; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
}

// The same for signed values (-128 reads as -127), mapped onto 0..255 afterwards.
void SignedChannelPalette(std::int32_t a0, std::int32_t a1, std::uint32_t values[8])
{
    // Clamping has to come before the comparison: -127 and -128 then count as equal and take the
    // second branch.
    a0 = std::max(a0, -127);
    a1 = std::max(a1, -127);
    std::int32_t v[8] = {a0, a1};
    if (a0 > a1) {
        for (std::int32_t i = 1; i <= 6; ++i)
            v[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::int32_t i = 1; i <= 4; ++i)
            v[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        v[6] = -127;
        v[7] = 127;
    }
    // -127 gives 0, 0 gives 32385 / 254 = 127, and 127 gives 255.
    for (int i = 0; i < 8; ++i)
        values[i] = static_cast<std::uint32_t>((v[i] + 127) * 255 / 254);
}

// A channel block's 16 values (0..255), texel order.
void ChannelBlock(const std::uint8_t* block, bool signedChannel, std::uint32_t out[16])
{
    std::uint32_t values[8];
    if (signedChannel)
        SignedChannelPalette(static_cast<std::int8_t>(block[0]), static_cast<std::int8_t>(block[1]), values);
    else
        UnsignedChannelPalette(block[0], block[1], values);
    // The six index bytes are joined first because 3-bit indices cross byte borders: texel 2 uses
    // bits 6 to 8.
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = values[(indices >> (3 * i)) & 7u];
}

} // namespace

void DecodeDxt5Block(const std::uint8_t* block, std::uint32_t texels[16])
{
    std::uint32_t alpha[16];
    ChannelBlock(block, false, alpha);
    std::uint32_t palette[4];
    ColourPalette(block + 8, false, palette);
    ColourIndices(block + 8, palette, texels);
    for (int i = 0; i < 16; ++i)
        texels[i] = (texels[i] & 0x00FFFFFFu) | (255 - alpha[i]) << 24;
}

void DecodeBc4Block(const std::uint8_t* block, bool signedChannel, std::uint32_t texels[16])
{
    std::uint32_t grey[16];
    ChannelBlock(block, signedChannel, grey);
    for (int i = 0; i < 16; ++i)
        texels[i] = PackPixel(grey[i], grey[i], grey[i], 0);
}

void DecodeBc5Block(const std::uint8_t* block, bool signedChannels, std::uint32_t texels[16])
{
    std::uint32_t red[16];
    std::uint32_t green[16];
    ChannelBlock(block, signedChannels, red);
    ChannelBlock(block + 8, signedChannels, green);
    for (int i = 0; i < 16; ++i)
        texels[i] = PackPixel(0, green[i], red[i], 0);
}

} // namespace zrx::graphic::dds
