#pragma once
// PNG images inside icons, decoded by the Windows Imaging Component from memory.
#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

namespace zrx::graphic {

// Frame 0 of the stream converted to 32-bit B, G, R, A (straight alpha). False when WIC cannot
// decode it or its size breaks the picture limits.
bool DecodePngWithWic(std::span<const std::uint8_t> png, ico::PngPixels& out);

} // namespace zrx::graphic
