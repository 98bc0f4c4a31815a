#pragma once
// A decoded picture in plain memory, as the bitmap-set modules keep every level or image until
// it is composed. Portable: no windows.h.
#include <cstdint>
#include <vector>

namespace zrx::graphic {

// Limits every decoder checks sizes against before allocating: no file can ask for more.
constexpr std::int64_t kMaxPictureSide = 65536;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// True when a width x height picture is non-empty and within both limits (64-bit arithmetic).
constexpr bool FitsPixelCap(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// 32-bit pixels, rows bottom-up as in a DIB. Each value is B | G << 8 | R << 16 | X << 24, where
// X is the transparency T (0 opaque, 255 fully transparent) in the bitmap-set modules and alpha
// in PX_BMP.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool transparent = false; // the decoder saw transparent pixels (or the format always counts)
    std::vector<std::uint32_t> pixels;

    // Allocates width x height zeroed pixels; false when the size breaks the limits.
    bool Allocate(std::int64_t w, std::int64_t h)
    {
        if (!FitsPixelCap(w, h))
            return false;
        width = static_cast<std::int32_t>(w);
        height = static_cast<std::int32_t>(h);
        pixels.assign(static_cast<std::size_t>(w * h), 0);
        return true;
    }
    // Row y counted from the bottom row (row 0), as stored.
    std::uint32_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(std::int32_t y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    // Row y counted from the top, as files usually list them.
    std::uint32_t* RowFromTop(std::int32_t y) { return Row(height - 1 - y); }
    const std::uint32_t* RowFromTop(std::int32_t y) const { return Row(height - 1 - y); }
};

constexpr std::uint32_t PackPixel(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t x)
{
    return b | (g << 8) | (r << 16) | (x << 24);
}

// A COLORREF (0x00BBGGRR) in DIB order: red and blue swapped, the top byte kept.
constexpr std::uint32_t ColorRefToDib(std::uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

} // namespace zrx::graphic
