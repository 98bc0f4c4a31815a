#pragma once
// PNG images inside icons, opened by the Windows Imaging Component from memory.
#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

namespace zrx::graphic {

// Frame 0 of the stream, its pixels converted to 32-bit B, G, R, A (straight alpha) as they are
// copied out. Null when WIC cannot open it. The bytes must outlive the image.
std::unique_ptr<ico::PngImage> OpenPngWithWic(std::span<const std::uint8_t> png);

} // namespace zrx::graphic
