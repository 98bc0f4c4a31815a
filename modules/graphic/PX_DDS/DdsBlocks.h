#pragma once
// Block and row decoders of PX_DDS. Output pixels carry transparency T in the fourth byte.
#include <cstdint>

namespace zrx::graphic::dds {

// One 4 x 4 block into texels[16] (row-major, top row first). The DXT1 form answers whether
// the block used the three-colour form with a transparent fourth colour.
bool DecodeDxt1Block(const std::uint8_t* block, std::uint32_t texels[16]);
void DecodeDxt3Block(const std::uint8_t* block, std::uint32_t texels[16]);
void DecodeDxt5Block(const std::uint8_t* block, std::uint32_t texels[16]);

// 5:6:5 colour to 8-bit B, G, R (fourth byte 0).
std::uint32_t Expand565(std::uint16_t value);

} // namespace zrx::graphic::dds
