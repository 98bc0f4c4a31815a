#pragma once
// Block and row decoders of PX_DDS. Output pixels carry transparency T in the fourth byte.
#include <cstdint>

namespace zrx::graphic::dds {

// One 4 x 4 block into texels[16] (row-major, top row first). The DXT1 form answers whether
// the block used the three-colour form with a transparent fourth colour.
bool DecodeDxt1Block(const std::uint8_t* block, std::uint32_t texels[16]);
void DecodeDxt3Block(const std::uint8_t* block, std::uint32_t texels[16]);
void DecodeDxt5Block(const std::uint8_t* block, std::uint32_t texels[16]);

// One- and two-channel blocks (BC4, BC5): 8 bytes per channel laid out as a DXT5 alpha block.
// BC4 shows its channel as grey, BC5 its two as red and green; both opaque. Signed blocks map
// -127..127 onto 0..255.
void DecodeBc4Block(const std::uint8_t* block, bool signedChannel, std::uint32_t texels[16]);
void DecodeBc5Block(const std::uint8_t* block, bool signedChannels, std::uint32_t texels[16]);
// BC7 (all eight modes); answers whether any texel is less than opaque.
bool DecodeBc7Block(const std::uint8_t* block, std::uint32_t texels[16]);

// 5:6:5 colour to 8-bit B, G, R (fourth byte 0).
std::uint32_t Expand565(std::uint16_t value);

} // namespace zrx::graphic::dds
