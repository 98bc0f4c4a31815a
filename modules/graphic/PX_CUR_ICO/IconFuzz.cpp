// libFuzzer target: any bytes through the icon decoder must decode or refuse, never overrun.
// PNG images get a stand-in decoder that answers a small picture, so the cropping runs too.
// Longer runs: <fuzz tree>/modules/graphic/PX_CUR_ICO/fuzz_px_cur_ico -max_total_time=<seconds> <corpus folder>
#include <cstddef>
#include <cstdint>

#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto png = [](std::span<const std::uint8_t> bytes, zrx::graphic::ico::PngPixels& out) {
        if (bytes.size() < 2)
            return false;
        out.width = bytes[0] % 64;
        out.height = bytes[1] % 64;
        out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0x80402010u);
        return true;
    };
    zrx::graphic::ico::DecodeIcon({data, size}, 0x7F7FFFu, png);
    return 0;
}
