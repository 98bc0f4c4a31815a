#pragma once
// PX_BMP's decoder: a Windows bitmap file into one picture whose fourth byte is alpha
// (premultiplied for 32-bit pixels). Portable; the fuzz target drives it directly.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::bmp {

struct DecodedBmp {
    Picture picture; // picture.transparent: has transparency (and blend)
    int bitCount = 0;
    std::string description;
};

// nullopt: no "BM" signature, a header or size out of range, or pixel data past the file's end.
std::optional<DecodedBmp> DecodeBmp(std::span<const std::uint8_t> file);

} // namespace zrx::graphic::bmp
