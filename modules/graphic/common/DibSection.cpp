/*
 * Turns a picture in plain memory into a GDI bitmap by checking its size, creating a matching DIB
 * section and copying the pixels across.
 */
#include "modules/graphic/common/DibSection.h"

#include <cstring>

namespace zrx::graphic {

UniqueBitmap CreateDibFromPicture(const Picture& picture)
{
    if (!FitsPixelCap(picture.width, picture.height) ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return UniqueBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = picture.height; // positive: bottom-up, as the picture's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return UniqueBitmap();
    // Rows of 32-bit pixels need no padding to reach DWORD alignment, so one copy covers the whole
    // picture.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    ::GdiFlush();
    return bitmap;
}

} // namespace zrx::graphic
