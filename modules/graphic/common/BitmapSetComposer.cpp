/*
 * Lays pictures side by side on one canvas and can derive a premultiplied copy for blending. A
 * pixel's top byte holds transparency, not alpha: 0 is opaque and 255 fully clear.
 * ComposeBitmapSet sizes the canvas with CompositeSizeOf, fills it with the background, then
 * copies or masks each picture into its place. The blend picture is made last, from the finished
 * canvas, so it includes any masking.
 */
#include "modules/graphic/common/BitmapSetComposer.h"

#include <algorithm>

namespace zrx::graphic {

namespace {

constexpr std::uint32_t kNoColor = 0xFFFFFFFFu;

std::uint32_t MaskPixel(std::uint32_t pixel, std::uint32_t maskDib)
{
    const std::uint32_t t = pixel >> 24;
    const std::uint32_t top = maskDib & 0xFF000000u;
    if (t == 0)
        return (pixel & 0x00FFFFFFu) | top;
    // A fully clear pixel's own colour is ignored.
    if (t == 255)
        return maskDib;
    std::uint32_t out = top;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (pixel >> shift) & 0xFFu;
        const std::uint32_t m = (maskDib >> shift) & 0xFFu;
        // Weighted mean of pixel and mask: c = 200, m = 100 and t = 51 give (200 x 204 + 100 x 51)
        // / 255 = 180.
        out |= ((c * (255 - t) + m * t) / 255) << shift;
    }
    return out;
}

} // namespace

std::optional<CompositeSize> CompositeSizeOf(const std::vector<Picture>& pictures)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    for (const Picture& p : pictures) {
        width += p.width;
        height = std::max<std::int64_t>(height, p.height);
        // Tested after each picture, so the sum stops growing once it passes the limit. Widths
        // 256, 128 and 64 with a tallest height of 256 give 448 x 256.
        if (width > kMaxPictureSide)
            return std::nullopt;
    }
    if (!FitsPixelCap(width, height))
        return std::nullopt;
    return CompositeSize{width, height};
}

bool AnyTransparent(const std::vector<Picture>& pictures)
{
    return std::any_of(pictures.begin(), pictures.end(), [](const Picture& p) { return p.transparent; });
}

Picture MakeBlendPicture(const Picture& composite)
{
    Picture blend;
    blend.width = composite.width;
    blend.height = composite.height;
    blend.transparent = true;
    blend.pixels.resize(composite.pixels.size());
    std::transform(composite.pixels.begin(), composite.pixels.end(), blend.pixels.begin(), [](std::uint32_t p) {
        const std::uint32_t alpha = 255 - (p >> 24);
        // Rounded down, so a channel never exceeds alpha: T = 55 gives alpha 200, and a channel of
        // 100 becomes 78.
        const std::uint32_t b = (p & 0xFFu) * alpha / 255;
        const std::uint32_t g = ((p >> 8) & 0xFFu) * alpha / 255;
        const std::uint32_t r = ((p >> 16) & 0xFFu) * alpha / 255;
        return PackPixel(b, g, r, alpha);
    });
    return blend;
}

std::optional<ComposedSet> ComposeBitmapSet(const std::vector<Picture>& pictures, std::uint32_t background,
                                            std::uint32_t mask, bool buildBlend)
{
    const std::optional<CompositeSize> size = CompositeSizeOf(pictures);
    if (!size)
        return std::nullopt;
    ComposedSet set;
    Picture& out = set.composite;
    if (!out.Allocate(size->width, size->height))
        return std::nullopt;
    // The background stays visible above pictures shorter than the tallest one.
    std::fill(out.pixels.begin(), out.pixels.end(), ColorRefToDib(background));
    out.transparent = AnyTransparent(pictures);

    const std::uint32_t maskDib = ColorRefToDib(mask);
    std::int32_t left = 0;
    for (const Picture& p : pictures) {
        // Row 0 is the bottom row in both, so bottom edges line up without an offset.
        for (std::int32_t y = 0; y < p.height; ++y) {
            const std::uint32_t* src = p.Row(y);
            // left is the sum of the widths already placed: after pictures 256 and 128 wide the
            // third starts at column 384.
            std::uint32_t* dst = out.Row(y) + left;
            // Without a mask the pixels are copied unchanged, their transparency byte included.
            if (mask == kNoColor)
                std::copy(src, src + p.width, dst);
            else
                std::transform(src, src + p.width, dst, [maskDib](std::uint32_t px) { return MaskPixel(px, maskDib); });
        }
        left += p.width;
    }
    if (buildBlend)
        set.blend = MakeBlendPicture(out);
    return set;
}

} // namespace zrx::graphic
