#pragma once
// PX_CUR_ICO's decoder: every image of an icon or cursor file as its own picture, AND masks
// turned into transparency and screen-inverting cursor pixels into the XOR colour. Portable:
// PNG images go to a decoder the caller supplies (the platform's imaging in the DLL).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::ico {

// A PNG decoded as 32-bit pixels B | G << 8 | R << 16 | A << 24, rows top to bottom.
struct PngPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};
// Decodes a PNG stream; false when it cannot. May be empty: PNG images then fail their entry.
using PngDecoder = std::function<bool(std::span<const std::uint8_t> png, PngPixels& out)>;

struct DecodedIcon {
    std::vector<Picture> pictures; // fourth byte = transparency T
    std::string description;       // entries joined with " : "
};

// nullopt: non-zero reserved field, or no image decoded. `xorColor` is a COLORREF.
std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, std::uint32_t xorColor, const PngDecoder& png);

// The bits per pixel the PNG header gives (bit depth times channels), 0 when it is unreadable.
int PngBitsPerPixel(std::span<const std::uint8_t> png);

} // namespace zrx::graphic::ico
