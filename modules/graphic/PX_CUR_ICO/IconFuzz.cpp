// libFuzzer target: any bytes through the icon decoder must decode or refuse, never overrun.
// PNG images get a stand-in decoder that opens at the size the stream's header gives (or, when
// the byte after the header says so, a different one), so copying, cropping and scaling run too.
// Longer runs: <fuzz tree>/modules/graphic/PX_CUR_ICO/fuzz_px_cur_ico -max_total_time=<seconds> <corpus folder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

namespace {

using namespace zrx::graphic::ico;

class StandInPng : public PngImage {
public:
    StandInPng(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    bool Copy(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t rows, std::uint32_t* out) override
    {
        // The decoder must ask only for what lies inside the image.
        if (left < 0 || top < 0 || width <= 0 || rows <= 0 || left + width > m_width || top + rows > m_height)
            std::abort();
        for (std::int32_t y = 0; y < rows; ++y) {
            for (std::int32_t x = 0; x < width; ++x)
                out[static_cast<std::size_t>(y) * width + x] =
                    static_cast<std::uint32_t>((left + x) * 2654435761u ^ (top + y));
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PngOpener png = [](std::span<const std::uint8_t> bytes) -> std::unique_ptr<PngImage> {
        std::int64_t width = 0;
        std::int64_t height = 0;
        // Small stand-ins (300 x 1 is still scaled) keep each run short: with thousands of entries
        // the load's work limit is what bounds a run, and that has its own tests.
        if (!PngHeaderSize(bytes, width, height) || width <= 0 || height <= 0 || width * height > 512)
            return nullptr;
        if (bytes.size() > 24 && bytes[24] == 0xFF)
            ++width; // a decoder that disagrees with the header
        return std::make_unique<StandInPng>(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    };
    const std::optional<DecodedIcon> decoded = DecodeIcon({data, size}, 0x7F7FFFu, png);
    if (decoded) {
        for (const zrx::graphic::Picture& p : decoded->pictures) {
            if (p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
                std::abort();
        }
    }
    return 0;
}
