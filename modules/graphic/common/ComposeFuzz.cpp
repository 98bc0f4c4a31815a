// libFuzzer target: the composing and blending steps over decoded pictures with any background
// and mask colours. The input starts with the two colours and a flag byte; the rest is a DDS or
// icon file when it starts like one, else a few small pictures made from the bytes. Every pixel
// of the result is checked against the rule it was made by.
// Longer runs: <fuzz tree>/modules/graphic/common/fuzz_px_compose -max_total_time=<seconds> <corpus folder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"
#include "modules/graphic/PX_DDS/DdsDecoder.h"
#include "modules/graphic/common/BitmapSetComposer.h"

namespace {

using namespace zrx::graphic;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<Picture> PicturesFrom(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        if (std::optional<dds::DecodedDds> decoded = dds::DecodeDds(bytes))
            return std::move(decoded->pictures);
        return {};
    }
    if (size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2)) {
        if (std::optional<ico::DecodedIcon> decoded = ico::DecodeIcon(bytes, 0x00FFFFFF, {}))
            return std::move(decoded->pictures);
        return {};
    }
    // Pictures of up to 16 x 16: a size byte each, then their pixels (fourth byte T).
    std::vector<Picture> pictures;
    std::size_t at = 0;
    while (at < size && pictures.size() < 8) {
        Picture p;
        p.Allocate(1 + (data[at] & 15), 1 + (data[at] >> 4));
        ++at;
        for (std::uint32_t& pixel : p.pixels) {
            for (int k = 0; k < 4 && at < size; ++k, ++at)
                pixel |= static_cast<std::uint32_t>(data[at]) << (8 * k);
            p.transparent |= (pixel >> 24) != 0;
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    std::uint32_t background;
    std::uint32_t mask;
    std::memcpy(&background, data, 4);
    std::memcpy(&mask, data + 4, 4);
    if (data[8] & 1)
        mask = 0xFFFFFFFFu; // no mask colour: transparency kept
    const bool buildBlend = (data[8] & 2) != 0;
    const std::vector<Picture> pictures = PicturesFrom(data + 9, size - 9);

    const std::optional<ComposedSet> set = ComposeBitmapSet(pictures, background, mask, buildBlend);
    const std::optional<CompositeSize> size2 = CompositeSizeOf(pictures);
    Check(set.has_value() == size2.has_value());
    if (!set)
        return 0;
    const Picture& c = set->composite;
    Check(c.width == size2->width && c.height == size2->height);
    Check(c.pixels.size() == static_cast<std::size_t>(c.width) * c.height);
    Check(set->blend.has_value() == buildBlend);

    const std::uint32_t maskDib = ColorRefToDib(mask);
    std::int32_t left = 0;
    for (const Picture& p : pictures) {
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < p.width; ++x) {
                const std::uint32_t out = c.Row(y)[left + x];
                if (y >= p.height) {
                    Check(out == ColorRefToDib(background)); // above a shorter picture
                    continue;
                }
                const std::uint32_t in = p.Row(y)[x];
                const std::uint32_t t = in >> 24;
                if (mask == 0xFFFFFFFFu)
                    Check(out == in);
                else if (t == 0)
                    Check(out == ((in & 0x00FFFFFFu) | (maskDib & 0xFF000000u)));
                else if (t == 255)
                    Check(out == maskDib);
                else
                    Check((out >> 24) == (maskDib >> 24));
            }
        }
        left += p.width;
    }
    Check(left == c.width);
    if (buildBlend) {
        const Picture& b = *set->blend;
        Check(b.pixels.size() == c.pixels.size());
        for (std::size_t i = 0; i < b.pixels.size(); ++i) {
            const std::uint32_t alpha = b.pixels[i] >> 24;
            Check(alpha == 255 - (c.pixels[i] >> 24));
            for (int k = 0; k < 24; k += 8)
                Check(((b.pixels[i] >> k) & 0xFFu) <= alpha); // premultiplied
        }
    }
    return 0;
}
