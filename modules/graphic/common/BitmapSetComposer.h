#pragma once
// The bitmap-set composer: several decoded pictures (mip levels, cube faces, icon sizes) laid
// left to right on one canvas, bottom edges aligned. Portable: no windows.h.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic {

struct ComposedSet {
    Picture composite;            // X byte = T, or the mask colour's top byte when masked
    std::optional<Picture> blend; // premultiplied colour with alpha in the X byte
};

// Composite size for the pictures; nullopt when there are none or it breaks the limits.
struct CompositeSize {
    std::int64_t width;
    std::int64_t height;
};
std::optional<CompositeSize> CompositeSizeOf(const std::vector<Picture>& pictures);

// The composite's size while a decoder adds pictures one by one: side by side the pictures
// take the sum of the widths times the tallest height, which may break the limits even when
// each picture and the sum of their areas keep to them.
class CompositeBudget {
public:
    bool Fits(std::int64_t width, std::int64_t height) const
    {
        return FitsPixelCap(m_width + width, std::max(m_height, height));
    }
    void Add(std::int64_t width, std::int64_t height)
    {
        m_width += width;
        m_height = std::max(m_height, height);
    }

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
};

// Composes the pictures over `background` (a COLORREF), replacing transparency by `mask`
// (a COLORREF, or 0xFFFFFFFF to keep it). The blending picture is made when `buildBlend` is
// set. nullopt when there are no pictures or the composite breaks the limits.
std::optional<ComposedSet> ComposeBitmapSet(const std::vector<Picture>& pictures, std::uint32_t background,
                                            std::uint32_t mask, bool buildBlend);

// True when any picture counts as having transparency.
bool AnyTransparent(const std::vector<Picture>& pictures);

// The blending form of a T-carrying picture: alpha = 255 - T, colour premultiplied.
Picture MakeBlendPicture(const Picture& composite);

} // namespace zrx::graphic
