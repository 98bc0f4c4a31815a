#pragma once
// A picture decoded by GDI+ from bytes in memory and then held in plain memory: neither the
// file nor a stream over it stays open while the picture is shown.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "modules/graphic/PX_PNG_GIF/GdiplusHandles.h"

namespace zrx::graphic {

class GdiplusPicture {
public:
    // The first frame of an image GDI+ can decode; null when it cannot (or GDI+ does not start,
    // or the size breaks the pixel cap).
    static std::unique_ptr<GdiplusPicture> Decode(std::span<const std::uint8_t> bytes);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    // The pixel format GDI+ reported for the file (a GDI+ PixelFormat value).
    std::int32_t SourceFormat() const { return m_sourceFormat; }
    // Straight-alpha 0xAARRGGBB values, rows from the top.
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

    // Draws the picture stretched onto the rectangle of a device context.
    bool DrawToDc(HDC dc, const RECT& target) const;
    // Draws it source-over onto the rectangle, the fourth bytes included, as AlphaBlend with
    // source alpha does: a 32-bit DIB selected into the DC keeps the picture's transparency.
    bool DrawBlended(HDC dc, const RECT& target) const;

private:
    GdiplusPicture() = default;

    GdiplusLease m_lease; // first member: GDI+ outlives the bitmap below
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_sourceFormat = 0;
    std::vector<std::uint32_t> m_pixels;
    UniqueGdipBitmap m_bitmap; // over m_pixels
};

} // namespace zrx::graphic
